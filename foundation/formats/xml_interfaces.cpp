/*
 * Reads and writes XMLer objects as DOM elements. Reading checks the element name, takes "id" as
 * the instance name and calls BeforeRead. It then sends each kind="class" child element to
 * ReadChildNode and gathers every other child element into name=value lines for ReadValues, and
 * finishes with AfterRead. Writing builds one element per XMLer, a "val" child per value line and
 * a nested element per child object, recursing up to MaxXMLerDepth. TstringListXMLer maps its
 * list's lines to "string" values and calls the list's own hooks around them.
 */
#include "foundation/formats/xml_interfaces.h"

#include "foundation/lists/name_values.h"
#include "foundation/runtime/sysutils.h"

QString TmyCustomXMLer::GetElementName() {
    // An empty element name falls back to the class name, so SetElementName("") restores the
    // default.
    return FElementName.isEmpty() ? GetXMLClassName() : FElementName;
}

// The list owns its XMLer through the unique_ptr; the XMLer only points back at the list, both as
// owner and as FList.
TXMLerStringList::TXMLerStringList() : FXMLer(std::make_unique<TstringListXMLer>(this)) {}

TXMLerStringList::~TXMLerStringList() = default;

void TstringListXMLer::WriteValues(TStringList& Lines) {
    if (!FList) return;
    // The hook's lines go before the "string" lines, so a reader sees them first.
    FList->BeforeWrite(Lines);
    for (int i = 0; i < FList->Count(); ++i)
        Lines.Add(MakeNameValue(QStringLiteral("string"), FList->Strings(i)));
}

void TstringListXMLer::ReadValues(TStringList& Lines) {
    if (!FList) return;
    // The hook sees every line, "string" ones included, before the list is cleared.
    FList->BeforeRead(Lines);
    FList->BeginUpdate();
    // The catch runs EndUpdate and rethrows, so a failing read leaves no update open; the normal
    // path calls EndUpdate after the try.
    try {
        FList->Clear();
        QString name, value;
        for (int i = 0; i < Lines.Count(); ++i) {
            SplitNameValue(Lines[i], name, value);
            // Other names are ignored, and a "string" line with an empty value adds an empty line.
            if (SameText(name, QStringLiteral("string"))) FList->Add(value);
        }
    } catch (...) {
        FList->EndUpdate();
        throw;
    }
    FList->EndUpdate();
}

QString NodeToNameValue(const QDomNode& Node) {
    // A node that is no element has no attributes and so gives "name=" with an empty value.
    return MakeNameValue(Node.nodeName(), Node.toElement().attribute(QStringLiteral("val")));
}

bool ReadXMLerNode(const QDomNode& Node, TmyCustomXMLer* XMLer) {
    if (!XMLer || Node.isNull() || !SameText(Node.nodeName(), XMLer->GetElementName()))
        return false;
    LoadXMLerFromNode(Node, XMLer);
    return true;
}

void LoadXMLerFromNode(const QDomNode& Node, TmyCustomXMLer* XMLer) {
    if (!XMLer || Node.isNull()) return;
    const QDomElement element = Node.toElement();
    // Without "id" the name already set on the XMLer is kept.
    if (element.hasAttribute(QStringLiteral("id")))
        XMLer->SetName(element.attribute(QStringLiteral("id")));
    XMLer->BeforeRead();
    TStringList lines;
    // Only elements are values or objects; text, comments and the like are
    // not part of the layout.
    for (QDomElement child = Node.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        // Each child is routed by its "kind" attribute alone, compared ignoring case; its element
        // name plays no part here.
        if (SameText(child.attribute(QStringLiteral("kind")), QStringLiteral("class")))
            XMLer->ReadChildNode(child);
        else
            lines.Add(NodeToNameValue(child));
    }
    // ReadValues runs only after every nested child element has been read.
    XMLer->ReadValues(lines);
    XMLer->AfterRead();
}

namespace {

// First character a letter, '_' or ':'; later ones may also be digits, '-', '.' or combining
// marks. "bad name" fails at the space, and an empty string always fails.
bool IsXMLName(const QString& s) {
    if (s.isEmpty()) return false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const bool start = c.isLetter() || c == '_' || c == ':';
        if (i == 0 ? !start : !(start || c.isDigit() || c == '-' || c == '.' || c.isMark()))
            return false;
    }
    return true;
}

bool WriteNode(QDomDocument& doc, QDomNode& parent, TmyCustomXMLer* xmler, int depth, bool nested) {
    // The top element has depth 0, so at most MaxXMLerDepth levels of nested objects are written.
    if (depth > MaxXMLerDepth) return false;
    const QString elementName = xmler->GetElementName();
    // A bad element name leaves this object and all its children out.
    if (!IsXMLName(elementName)) return false;
    QDomElement element = doc.createElement(elementName);
    bool ok = true;
    const QString name = xmler->GetName();
    if (!name.isEmpty()) element.setAttribute(QStringLiteral("id"), name);
    if (nested) element.setAttribute(QStringLiteral("kind"), QStringLiteral("class"));
    TStringList lines;
    xmler->WriteValues(lines);
    QString field, value;
    for (int i = 0; i < lines.Count(); ++i) {
        SplitNameValue(lines[i], field, value);
        // A bad field name drops only that line; the remaining lines are still written.
        if (!IsXMLName(field)) {
            ok = false;
            continue;
        }
        QDomElement child = doc.createElement(field);
        child.setAttribute(QStringLiteral("val"), value);
        element.appendChild(child);
    }
    std::vector<TmyCustomXMLer*> children;
    xmler->AddChildObjects(children);
    for (TmyCustomXMLer* child : children)
        if (child) ok = WriteNode(doc, element, child, depth + 1, true) && ok;
    // The element is attached only when it is complete.
    parent.appendChild(element);
    return ok;
}

}  // namespace

bool WriteXMLerNode(QDomDocument& Document, TmyCustomXMLer* XMLer) {
    if (!XMLer) return false;
    return WriteNode(Document, Document, XMLer, 0, false);
}

bool WriteXMLerNode(QDomElement& Parent, TmyCustomXMLer* XMLer) {
    if (!XMLer || Parent.isNull()) return false;
    // QDomDocument is a shared handle, so elements created through this copy belong to Parent's
    // document.
    QDomDocument doc = Parent.ownerDocument();
    return WriteNode(doc, Parent, XMLer, 0, false);
}

#pragma once
// XML persistence: each persistent object has a companion "XMLer" that turns
// its state into name=value lines and nested child objects and back.
//
// Element layout: the element is named after the XMLer (GetElementName,
// compared ignoring case) and may carry the instance name in "id". Each
// child element is either a value (named after the field, the value in
// "val") or a nested object (kind="class"), read in document order.
#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QString>
#include <memory>
#include <vector>

#include "foundation/lists/string_objects.h"

class TmyCustomXMLer : public TObject {
  public:
    explicit TmyCustomXMLer(TObject* Owner = nullptr) : FOwner(Owner) {}

    // The object served (not owned).
    TObject* Owner() const { return FOwner; }

    // The instance's "id".
    virtual QString GetName() { return FName; }
    virtual void SetName(const QString& Value) { FName = Value; }
    // The XMLer's own class name.
    virtual QString GetXMLClassName() { return ClassName(); }
    // Appends one name=value line per field (nothing in the base).
    virtual void WriteValues(TStringList& Lines) { (void)Lines; }
    // Reads the fields from name=value lines (nothing in the base).
    virtual void ReadValues(TStringList& Lines) { (void)Lines; }
    // Adds the XMLers of the objects written as nested elements.
    virtual void AddChildObjects(std::vector<TmyCustomXMLer*>& List) { (void)List; }
    virtual void BeforeRead() {}
    virtual void AfterRead() {}
    // Creates and reads a nested object from a kind="class" child element.
    virtual void ReadChildNode(const QDomNode& Node) { (void)Node; }

    // ElementName, or GetXMLClassName when it is empty.
    QString GetElementName();
    const QString& ElementName() const { return FElementName; }
    void SetElementName(const QString& Value) { FElementName = Value; }

  private:
    QString FName;
    TObject* FOwner;
    QString FElementName;
};

class TstringListXMLer;

// A string list with its own XMLer; its lines are "string" values.
class TXMLerStringList : public TmyStringList {
  public:
    TXMLerStringList();
    ~TXMLerStringList() override;

    TstringListXMLer* XMLer() const { return FXMLer.get(); }

    // Hooks for values of descendants' own, before the lines are written and
    // before they are read (nothing in the base).
    virtual void BeforeWrite(TStringList& Lines) { (void)Lines; }
    virtual void BeforeRead(TStringList& Lines) { (void)Lines; }

  private:
    std::unique_ptr<TstringListXMLer> FXMLer;
};

class TstringListXMLer : public TmyCustomXMLer {
  public:
    explicit TstringListXMLer(TXMLerStringList* Owner) : TmyCustomXMLer(Owner), FList(Owner) {}

    TXMLerStringList* List() const { return FList; }

    // The list's BeforeWrite, then "string=" + each line.
    void WriteValues(TStringList& Lines) override;
    // The list's BeforeRead; then, in one update, the list holds the values
    // of the "string" lines (any case) in their order.
    void ReadValues(TStringList& Lines) override;

  private:
    TXMLerStringList* FList;
};

// Reads Node into XMLer when its name is XMLer's element name (ignoring
// case); false and nothing read otherwise.
bool ReadXMLerNode(const QDomNode& Node, TmyCustomXMLer* XMLer);
// Reads Node into XMLer whatever its name: "id", BeforeRead, the children in
// order (nested objects to ReadChildNode, values collected as lines),
// ReadValues with the lines, AfterRead.
void LoadXMLerFromNode(const QDomNode& Node, TmyCustomXMLer* XMLer);
// The line of a value child: its name + "=" + its "val" attribute.
QString NodeToNameValue(const QDomNode& Node);

// Appends XMLer's element to a document or to an element: "id" when the
// name is set, one value child per WriteValues line, one kind="class" child
// per AddChildObjects entry. False when a name is no XML element name (that
// line or object is left out) or nesting is deeper than MaxXMLerDepth.
bool WriteXMLerNode(QDomDocument& Document, TmyCustomXMLer* XMLer);
bool WriteXMLerNode(QDomElement& Parent, TmyCustomXMLer* XMLer);
constexpr int MaxXMLerDepth = 64;

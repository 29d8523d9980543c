// XML persistence: the element layout the XMLers read, the string-list
// XMLer, and a write-read round trip with nested objects.
#include <gtest/gtest.h>

#include <QDomDocument>
#include <QDomElement>

#include "foundation/lists/name_values.h"
#include "foundation/formats/xml_interfaces.h"

namespace {

// Reports a parse failure with the parser's message and returns the document element, which is
// null when parsing failed.
QDomElement Parse(QDomDocument& doc, const QString& xml) {
    QString error;
    EXPECT_TRUE(doc.setContent(xml, &error)) << error.toStdString();
    return doc.documentElement();
}

TEST(TXMLerStringListTest, ReadsStringChildrenInOrderAndNotifiesOnce) {
    TXMLerStringList list;
    list.Add("old");
    int heard = 0;
    TObject* sender = nullptr;
    // The handler counts change notices and records the sender, so the test can check how many
    // notices one read produces.
    list.ChangeEvents()->Add(MethodOf<TObject*>(&heard, nullptr, [&](TObject* s) {
        ++heard;
        sender = s;
    }));
    // The default element name is the XMLer's class name; the lower-case root below still matches
    // because names are compared ignoring case.
    EXPECT_EQ(list.XMLer()->GetElementName(), "TstringListXMLer");
    QDomDocument doc;
    const QDomElement root = Parse(doc,
                                   "<tstringlistxmler id=\"rules\">"
                                   "  <string val=\"Genre = 'Rock'\"/>"
                                   "  <Other val=\"ignored\"/>"
                                   "  <!-- a comment -->"
                                   "  <STRING val=\"Year &gt; 1990\"/>"
                                   "  <string/>"
                                   "</tstringlistxmler>");
    ASSERT_TRUE(ReadXMLerNode(root, list.XMLer()));
    // Only "string" children in any case become lines: <Other> and the comment are dropped, "&gt;"
    // is decoded, and <string/> gives an empty line. "old" is gone because the list is cleared
    // first.
    EXPECT_EQ(list.ToStringList(), QStringList({"Genre = 'Rock'", "Year > 1990", ""}));
    EXPECT_EQ(list.XMLer()->GetName(), "rules");
    // The whole read gives one change notice, sent by the list itself.
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(sender, &list);
}

TEST(TXMLerStringListTest, AnotherElementNameIsNotRead) {
    TXMLerStringList list;
    list.Add("keep");
    QDomDocument doc;
    // A root with another name is refused and the list keeps its lines; a null node is refused
    // too.
    EXPECT_FALSE(ReadXMLerNode(Parse(doc, "<Other><string val=\"x\"/></Other>"), list.XMLer()));
    EXPECT_EQ(list.ToStringList(), QStringList({"keep"}));
    EXPECT_FALSE(ReadXMLerNode(QDomNode(), list.XMLer()));

    // After SetElementName the custom name is matched ignoring case, and the read replaces the
    // list's lines.
    list.XMLer()->SetElementName("Rules");
    EXPECT_TRUE(ReadXMLerNode(Parse(doc, "<RULES><string val=\"x\"/></RULES>"), list.XMLer()));
    EXPECT_EQ(list.ToStringList(), QStringList({"x"}));
}

TEST(XMLerNodeTest, NodeToNameValue) {
    QDomDocument doc;
    const QDomElement root = Parse(doc, "<r><Artist val=\"A=B\"/><Empty/></r>");
    // Everything after the first '=' belongs to the value, so "A=B" survives; a child without
    // "val" gives an empty value.
    EXPECT_EQ(NodeToNameValue(root.firstChild()), "Artist=A=B");
    EXPECT_EQ(NodeToNameValue(root.lastChild()), "Empty=");
}

// A small object with values, hooks and nested children of its own kind.
class TtestXMLer : public TmyCustomXMLer {
  public:
    QString Title;
    bool Active = false;
    // The object owns its nested children; AddChildObjects hands out plain pointers only.
    std::vector<std::unique_ptr<TtestXMLer>> Children;
    // Records the order of the read hooks so the tests can check it.
    QStringList Calls;

    void WriteValues(TStringList& Lines) override {
        Lines.Add(MakeNameValue("Title", Title));
        Lines.Add(MakeNameValueBool("Active", Active));
    }
    // Unknown names are ignored; known names match ignoring case and the last line wins.
    void ReadValues(TStringList& Lines) override {
        Calls << "ReadValues";
        QString name, value;
        for (int i = 0; i < Lines.Count(); ++i) {
            SplitNameValue(Lines[i], name, value);
            if (SameText(name, "Title")) Title = value;
            if (SameText(name, "Active")) Active = TextToBool(value);
        }
    }
    void AddChildObjects(std::vector<TmyCustomXMLer*>& List) override {
        for (auto& c : Children) List.push_back(c.get());
    }
    void BeforeRead() override { Calls << "BeforeRead"; }
    void AfterRead() override { Calls << "AfterRead"; }
    // A child is kept only when ReadXMLerNode accepts it, that is, when its element name is
    // TtestXMLer in any case; any other element is dropped.
    void ReadChildNode(const QDomNode& Node) override {
        Calls << "Child";
        auto child = std::make_unique<TtestXMLer>();
        if (ReadXMLerNode(Node, child.get())) Children.push_back(std::move(child));
    }
};

TEST(XMLerNodeTest, WriteThenReadRoundTripsNestedObjects) {
    TtestXMLer source;
    source.SetName("top");
    // Quotes, ampersands, angle brackets and a CR LF pair, which must survive attribute escaping
    // on both sides.
    source.Title = "Quotes \" & <tags> and\r\nbreaks";
    source.Active = true;
    for (const char* t : {"one", "two"}) {
        auto c = std::make_unique<TtestXMLer>();
        c->Title = t;
        source.Children.push_back(std::move(c));
    }
    // Only the second child gets a name, so only it should carry an "id" attribute.
    source.Children[1]->SetName("second");

    QDomDocument doc;
    ASSERT_TRUE(WriteXMLerNode(doc, &source));
    // An indent of -1 keeps whitespace out of the text, so the substring checks below can match
    // exact tags.
    const QString xml = doc.toString(-1);
    EXPECT_TRUE(xml.contains("<TtestXMLer id=\"top\">")) << xml.toStdString();
    // Nested objects are marked kind="class"; the first child has no "id" because its name is
    // empty.
    EXPECT_TRUE(xml.contains("<TtestXMLer kind=\"class\">")) << xml.toStdString();

    QDomDocument back;
    const QDomElement root = Parse(back, xml);
    TtestXMLer target;
    ASSERT_TRUE(ReadXMLerNode(root, &target));
    EXPECT_EQ(target.GetName(), "top");
    EXPECT_EQ(target.Title, source.Title);
    EXPECT_TRUE(target.Active);
    ASSERT_EQ(target.Children.size(), 2u);
    EXPECT_EQ(target.Children[0]->Title, "one");
    EXPECT_EQ(target.Children[1]->Title, "two");
    EXPECT_EQ(target.Children[1]->GetName(), "second");
    // Nested objects are read as met; the value lines go to ReadValues after.
    EXPECT_EQ(target.Calls,
              QStringList({"BeforeRead", "Child", "Child", "ReadValues", "AfterRead"}));
}

// The "kind" value matches ignoring case. <Wrong> is also sent to ReadChildNode because of its
// kind, but its name fails there.
TEST(XMLerNodeTest, KindClassInAnyCaseIsANestedObject) {
    QDomDocument doc;
    const QDomElement root = Parse(doc,
                                   "<TtestXMLer><Title val=\"t\"/>"
                                   "<TtestXMLer kind=\"CLASS\"><Title val=\"c\"/></TtestXMLer>"
                                   "<Wrong kind=\"Class\"/></TtestXMLer>");
    TtestXMLer target;
    ASSERT_TRUE(ReadXMLerNode(root, &target));
    EXPECT_EQ(target.Title, "t");
    ASSERT_EQ(target.Children.size(), 1u);  // <Wrong> went to ReadChildNode and did not fit
    EXPECT_EQ(target.Children[0]->Title, "c");
    EXPECT_EQ(target.Calls.count("Child"), 2);
}

// The hooks let a derived list keep a value of its own beside the "string" lines.
TEST(XMLerNodeTest, StringListWritesItsLinesAndHooks) {
    class TextraList : public TXMLerStringList {
      public:
        QString Extra;
        // Extra is added before the "string" lines; on reading it is skipped as a list line
        // because its name is not "string".
        void BeforeWrite(TStringList& Lines) override { Lines.Add(MakeNameValue("Extra", Extra)); }
        void BeforeRead(TStringList& Lines) override { Extra = Lines.Values("Extra"); }
    };
    TextraList source;
    source.Extra = "x";
    source.AddStrings(QStringList{"a=1", "", "b"});
    QDomDocument doc;
    ASSERT_TRUE(WriteXMLerNode(doc, source.XMLer()));
    TextraList target;
    ASSERT_TRUE(ReadXMLerNode(doc.documentElement(), target.XMLer()));
    EXPECT_EQ(target.Extra, "x");
    // Empty lines and lines that contain '=' come back unchanged, because each is stored whole in
    // "val".
    EXPECT_EQ(target.ToStringList(), source.ToStringList());
}

// Field names that are no XML names are skipped one by one while the rest is still written.
TEST(XMLerNodeTest, WriterRefusesNamesThatAreNoElementNames) {
    class TbadXMLer : public TmyCustomXMLer {
      public:
        void WriteValues(TStringList& Lines) override {
            Lines.Add("good=1");
            Lines.Add("bad name=2");
            Lines.Add("=3");
        }
    };
    TbadXMLer x;
    QDomDocument doc;
    EXPECT_FALSE(WriteXMLerNode(doc, &x));
    // The root element is still appended and keeps only the "good" child; "bad name" has a space
    // and "=3" has an empty name.
    EXPECT_EQ(doc.documentElement().childNodes().count(), 1);
}

}  // namespace

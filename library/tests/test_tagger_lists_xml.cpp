// XML forms of a tag and a tag list: the values written, their reading back
// (numbers, the 17-digit modification date, flags) and nested tags with
// their extra fields.
#include <gtest/gtest.h>

#include <QDomDocument>

#include "foundation/runtime/sysutils.h"
#include "library/tagger_lists_xml.h"

namespace {

// Fills every field with values that stress escaping (&, quotes, <, =), a non-ASCII album and the
// largest 32-bit media type, plus two extra fields.
TaudioTagPtr FullTag() {
    auto tag = std::make_shared<TaudioTag>();
    tag->SetFilename("/m/a b.mp3");
    tag->SetArtist("Ab & \"Co\"");
    tag->SetTitle("Title=1 <x>");
    tag->SetAlbum("Müller");
    tag->SetComment("c");
    tag->SetTrackNo(300);
    tag->SetDate("1999");
    tag->SetGenreID(17);
    tag->SetGenreString("Rock");
    tag->SetBitRate(192);
    tag->SetDuration(215);
    tag->SetSampleRate(44100);
    tag->SetChannels(2);
    tag->SetTagType("id3V2");
    tag->SetModDate(EncodeDate(2026, 12, 10) + EncodeTime(13, 4, 5, 67));
    tag->SetMediaType(0xFFFFFFFFu);
    tag->SetData(7);
    tag->SetTrackIndex(12);
    tag->ExtraFields().Add("TPE2=Band");
    tag->ExtraFields().Add("USLT=la la");
    return tag;
}

// Returns the name=value lines WriteValues produces, in the order it writes them.
QStringList Values(TmyCustomXMLer& x) {
    TStringList lines;
    x.WriteValues(lines);
    return lines.ToStringList();
}

// The expected lines fix the field order. They also show ModDate written as 17 digits,
// yyyymmddhhnnsszzz: 2026-12-10 13:04:05.067 becomes 20261210130405067. After the XML is rendered
// to text and parsed again, the reader yields the same values and extra fields. The root element
// is named TaudioTag.
TEST(TaggerListsXML, TagValuesAndRoundTrip) {
    TaudioTagPtr tag = FullTag();
    TaudioTagXML xml(tag.get());
    EXPECT_EQ(Values(xml),
              QStringList({"Filename=/m/a b.mp3", "Artist=Ab & \"Co\"", "Title=Title=1 <x>",
                           "Album=Müller", "Comment=c", "TrackNo=300", "Date=1999", "GenreID=17",
                           "GenreString=Rock", "BitRate=192", "Duration=215", "SampleRate=44100",
                           "Channels=2", "TagType=id3V2", "ModDate=20261210130405067",
                           "MediaType=4294967295", "Data=7", "TrackIndex=12"}));
    QDomDocument doc;
    ASSERT_TRUE(WriteXMLerNode(doc, &xml));
    EXPECT_EQ(doc.documentElement().tagName(), "TaudioTag");
    QDomDocument reparsed;
    ASSERT_TRUE(reparsed.setContent(doc.toString()));
    auto back = std::make_shared<TaudioTag>();
    TaudioTagXML reader(back.get());
    ASSERT_TRUE(ReadXMLerNode(reparsed.documentElement(), &reader));
    EXPECT_EQ(Values(reader), Values(xml));
    EXPECT_EQ(back->RealArtist(), tag->RealArtist());  // through the writer
    EXPECT_EQ(back->ExtraFields().ToStringList(), QStringList({"TPE2=Band", "USLT=la la"}));
}

// An unreadable GenreID reads as 255 and an unreadable TrackNo as 0. A MediaType of -1 wraps to
// 4294967295, and an overflowing Duration gives 0. Three bad ModDate values all fall back to the
// same fixed date: 16 digits, month 13, or a trailing non-digit.
TEST(TaggerListsXML, BadNumbersAndDates) {
    struct Case {
        const char* line;
        const char* expected;
    };
    const Case cases[] = {
        {"GenreID=x", "GenreID=255"},       {"TrackNo=abc", "TrackNo=0"},
        {"MediaType=-1", "MediaType=4294967295"}, {"Duration=99999999999", "Duration=0"},
        {"ModDate=2026121013040506", "ModDate=18991230000000000"},
        {"ModDate=20261310130405067", "ModDate=18991230000000000"},
        {"ModDate=2026121013040506x", "ModDate=18991230000000000"},
    };
    for (const Case& c : cases) {
        auto tag = std::make_shared<TaudioTag>();
        TaudioTagXML xml(tag.get());
        TStringList lines;
        lines.Add(c.line);
        xml.ReadValues(lines);
        EXPECT_TRUE(Values(xml).contains(c.expected)) << c.line;
    }
}

// List flags are written as 1 or 0, with ResetOnActivate at its default. Reading a whole list
// fires OnChange once and leaves the update count at 0. Nested tags come back with their extra
// fields.
TEST(TaggerListsXML, ListWithTagsAndFlags) {
    TaudioTagList list;
    list.SetTitle("Party");
    list.SetActive(true);
    list.SetRandom(true);
    list.SetLoop(false);
    list.AddTag(FullTag());
    auto second = std::make_shared<TaudioTag>();
    second->SetTitle("Two");
    list.AddTag(second);
    TaudioTagListXMLer xml(&list);
    EXPECT_EQ(Values(xml), QStringList({"Title=Party", "Active=1", "RandomPlay=1", "Loop=0",
                                        "ResetOnActivate=0"}));
    QDomDocument doc;
    ASSERT_TRUE(WriteXMLerNode(doc, &xml));
    QDomDocument reparsed;
    ASSERT_TRUE(reparsed.setContent(doc.toString()));

    TaudioTagList back;
    int changes = 0;
    back.SetOnChange([&](TObject*) { ++changes; });
    TaudioTagListXMLer reader(&back);
    ASSERT_TRUE(ReadXMLerNode(reparsed.documentElement(), &reader));
    EXPECT_EQ(changes, 1);  // one update around the whole read
    EXPECT_EQ(back.UpdateCount(), 0);
    EXPECT_EQ(back.Title(), "Party");
    EXPECT_TRUE(back.Active());
    EXPECT_TRUE(back.IsRandom());
    EXPECT_FALSE(back.IsLoop());
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back.GetTag(0)->Album(), "Müller");
    EXPECT_EQ(back.GetTag(0)->ExtraFields().Count(), 2);
    EXPECT_EQ(back.GetTag(1)->Title(), "Two");

    // Flags in their other spellings; unknown child elements are skipped.
    for (const char* on : {"T", "y", "true", "5", "-1"}) {
        TaudioTagList l;
        TaudioTagListXMLer x(&l);
        TStringList lines;
        lines.Add(QString("Loop=%1").arg(on));
        lines.Add("RandomPlay=no");
        x.ReadValues(lines);
        EXPECT_TRUE(l.IsLoop()) << on;
        EXPECT_FALSE(l.IsRandom()) << on;
    }
    // The unknown "Other" child is skipped. The lower-case "taudiotag" child is still read as a
    // tag, so element names match case-insensitively. Its GenreID stays 0 because the XML has no
    // such key, unlike the 255 that an unreadable value gives.
    QDomDocument other;
    ASSERT_TRUE(other.setContent(QStringLiteral(
        "<TaudioTagListXMLer><Title val=\"X\"/><Other kind=\"class\"/>"
        "<taudiotag kind=\"class\"><Title val=\"Y\"/></taudiotag></TaudioTagListXMLer>")));
    TaudioTagList l;
    TaudioTagListXMLer x(&l);
    ASSERT_TRUE(ReadXMLerNode(other.documentElement(), &x));
    ASSERT_EQ(l.GetCount(), 1);
    EXPECT_EQ(l.GetTag(0)->Title(), "Y");
    EXPECT_EQ(l.GetTag(0)->GenreID(), 0u);
}

}  // namespace

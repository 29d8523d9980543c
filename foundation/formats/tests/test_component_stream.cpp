// Component records: value types per property, defaults left out, round
// trips, 80-bit floats, and damaged input.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "foundation/objects/component.h"
#include "foundation/formats/component_stream.h"
#include "foundation/lists/string_list.h"
#include "testsupport/test_support.h"

namespace {

using testsupport::FromHex;

// A test component whose table covers a text, an unsigned integer, a getter-only text, a date, a
// string list and an integer with a declared default. Each getter and setter casts the TObject
// back to Ttrack.
class Ttrack : public TComponent {
public:
    static const TpropTable& Table() {
        static const TpropTable table{
            "Ttrack",
            &TComponent::Table(),
            {
                PropText("Artist", [](TObject* o) { return Variant(static_cast<Ttrack*>(o)->Artist); },
                         [](TObject* o, const Variant& v) { static_cast<Ttrack*>(o)->Artist = v.ToString(); }),
                PropInteger("TrackNo", "Cardinal", 4, true,
                            [](TObject* o) { return Variant(static_cast<Ttrack*>(o)->TrackNo); },
                            [](TObject* o, const Variant& v) { static_cast<Ttrack*>(o)->TrackNo = v.ToUInt32(); }),
                PropText("Mode", [](TObject*) { return Variant("Stereo"); }, nullptr),
                PropDateTime("ModDate", [](TObject* o) { return Variant::FromDate(static_cast<Ttrack*>(o)->ModDate); },
                             [](TObject* o, const Variant& v) { static_cast<Ttrack*>(o)->ModDate = v.ToDouble(); }),
                PropStringList("ExtraFields", [](TObject* o) -> TStringList* { return &static_cast<Ttrack*>(o)->Extra; }),
                PropInteger("TrackIndex", "Integer", 4, false,
                            [](TObject* o) { return Variant(static_cast<Ttrack*>(o)->TrackIndex); },
                            [](TObject* o, const Variant& v) { static_cast<Ttrack*>(o)->TrackIndex = v.ToInt32(); })
                    .WithDefault(0),
            }};
        return table;
    }
    const TpropTable* PublishedProperties() const override { return &Table(); }
    QString Artist;
    uint32_t TrackNo = 0;
    double ModDate = 0;
    TStringList Extra;
    int32_t TrackIndex = 0;
};

// Writes the whole record for t under the class name "Ttrack", using t's own property table.
QByteArray Record(Ttrack& t) {
    QByteArray out;
    TbinaryWriter w(out);
    WriteComponentRecord(w, &t, "Ttrack", t.PublishedProperties());
    return out;
}

// The bytes of one property entry: name as a short string, then the value.
QByteArray Entry(const char* name, const char* valueHex) {
    // The name's length is stored in one byte before its characters.
    QByteArray b;
    b.append(char(strlen(name)));
    b.append(name);
    b.append(FromHex(valueHex));
    return b;
}

// Signature, length-prefixed class name, then a zero byte that the reader reports as an empty
// component name.
QByteArray Header() { return QByteArray("TPF0") + char(6) + "Ttrack" + char(0); }

TEST(ComponentStreamTest, ValueTypesAndDefaults) {
    Ttrack t;
    t.Artist = "Ab";
    t.TrackNo = 300;
    // Only Artist and TrackNo appear: Mode has no setter, ModDate is zero, Extra is empty and
    // TrackIndex equals its default. The final two zero bytes end the property list and then the
    // list of children.
    QByteArray expected = Header() + Entry("Artist", "06 02 41 62") + Entry("TrackNo", "03 2C 01") + FromHex("00 00");
    EXPECT_EQ(Record(t), expected);

    struct Case {
        uint32_t trackNo;
        const char* hex;
    } ints[] = {{0, "02 00"}, {255, "03 FF 00"}, {127, "02 7F"}, {70000, "04 70 11 01 00"}, {0xFFFFFFFF, "02 FF"}};
    for (const auto& c : ints) {
        Ttrack x;
        x.TrackNo = c.trackNo;
        EXPECT_EQ(Record(x), Header() + Entry("TrackNo", c.hex) + FromHex("00 00")) << c.trackNo;
        Ttrack back;
        const QByteArray bytes = Record(x);
        TbinaryReader r(bytes);
        // The callback receives the class name, points table at the properties to use, and returns
        // the object to fill.
        ASSERT_TRUE(ReadComponentRecord(r, [&](const QString&, const TpropTable*& table) {
            table = back.PublishedProperties();
            return &back;
        }));
        EXPECT_EQ(back.TrackNo, c.trackNo);
    }
}

TEST(ComponentStreamTest, DatesListsAndTextKinds) {
    Ttrack t;
    t.ModDate = 1.0;
    t.TrackIndex = 5;
    t.Tag();
    // Unlike the record at the top of the test, TrackNo stays at zero yet is still written, while
    // ModDate and TrackIndex appear because they now differ from zero and from the default.
    EXPECT_EQ(Record(t), Header() + Entry("TrackNo", "02 00") + Entry("ModDate", "05 00 00 00 00 00 00 00 80 FF 3F") +
                             Entry("TrackIndex", "02 05") + FromHex("00 00"));
    // A string list is stored under the property name with ".Strings" appended, as a list value.
    Ttrack l;
    l.Extra.Add("USLT=la");
    EXPECT_EQ(Record(l), Header() + Entry("TrackNo", "02 00") +
                             Entry("ExtraFields.Strings", "01 06 07 55 53 4C 54 3D 6C 61 00") + FromHex("00 00"));

    // TextValueType picks the text kind from content: short ASCII is vaString, 300 characters is
    // vaLString, Latin text with ü is vaUTF8String and Japanese is vaWString.
    struct Case {
        QString text;
        TvalueType type;
    } texts[] = {{"Ab", vaString},
                 {QString(300, 'x'), vaLString},
                 {QString::fromUtf8("Müller"), vaUTF8String},
                 {QString::fromUtf8("東京の歌"), vaWString}};
    for (const auto& c : texts) {
        EXPECT_EQ(TextValueType(c.text, true), c.type);
        Ttrack x;
        x.Artist = c.text;
        x.Extra.Add(c.text);
        const QByteArray bytes = Record(x);
        // Artist is the first entry, and its length byte plus six name characters take seven
        // bytes, so the byte at Header().size() + 7 is Artist's value type.
        EXPECT_EQ(uint8_t(bytes[Header().size() + 7]), c.type);
        Ttrack back;
        TbinaryReader r(bytes);
        ASSERT_TRUE(ReadComponentRecord(r, [&](const QString& cls, const TpropTable*& table) -> TObject* {
            EXPECT_EQ(cls, "Ttrack");
            table = back.PublishedProperties();
            return &back;
        }));
        EXPECT_EQ(back.Artist, c.text);
        EXPECT_EQ(back.Extra.ToStringList(), QStringList{c.text});
        EXPECT_TRUE(r.AtEnd());
    }
}

TEST(ComponentStreamTest, EightBitTextsReadAsUtf8OrWindows1252) {
    // Files from elsewhere may hold 8-bit text in the short and long string
    // types: Windows-1252 bytes and UTF-8 both read as what they mean.
    struct Case {
        const char* valueHex;
        QString text;
    } cases[] = {{"06 06 4D FC 6C 6C 65 72", QString::fromUtf8("Müller")},
                 {"06 07 4D C3 BC 6C 6C 65 72", QString::fromUtf8("Müller")},
                 {"0C 03 00 00 00 80 20 41", QString::fromUtf8("€ A")}};
    // The first two cases give the same text in two 8-bit encodings; each decodes to the expected
    // QString.
    for (const auto& c : cases) {
        const QByteArray bytes = Header() + Entry("Artist", c.valueHex) + FromHex("00 00");
        Ttrack back;
        TbinaryReader r(bytes);
        ASSERT_TRUE(ReadComponentRecord(r, [&](const QString&, const TpropTable*& table) -> TObject* {
            table = back.PublishedProperties();
            return &back;
        })) << c.valueHex;
        EXPECT_EQ(back.Artist, c.text) << c.valueHex;
    }
}

TEST(ComponentStreamTest, ExtendedFloatsRoundTrip) {
    // The cases include a subnormal (1e-310) and a value near the double maximum, and exact
    // equality is required, so the conversion to 80 bits and back must lose nothing.
    for (double d : {0.0, 1.0, -1.0, 0.5, 44197.123456789, 1e-310, 1e308, -3.25e-5}) {
        unsigned char b[10];
        DoubleToExtended(d, b);
        EXPECT_EQ(ExtendedToDouble(b), d);
    }
}

TEST(ComponentStreamTest, UnknownPropertiesAreSkippedAndDamageIsCaught) {
    // An unknown property of every common type is skipped.
    QByteArray bytes = Header() + Entry("Future", "04 01 00 00 00") + Entry("Artist", "06 01 41") +
                       Entry("Notes", "01 06 01 61 14 02 00 00 00 C3 BC 00") + FromHex("00 00");
    Ttrack back;
    TbinaryReader r(bytes);
    // Artist is still set even though unknown properties come before and after it.
    ASSERT_TRUE(ReadComponentRecord(r, [&](const QString&, const TpropTable*& table) {
        table = back.PublishedProperties();
        return &back;
    }));
    EXPECT_EQ(back.Artist, "A");

    // Every truncation and random damage of a full record ends cleanly.
    Ttrack full;
    full.Artist = QString::fromUtf8("Müller");
    full.TrackNo = 70000;
    full.ModDate = 45000.5;
    full.Extra.Add("a=b");
    const QByteArray good = Record(full);
    // Each cut shorter than the full record must fail and leave the reader's error state set, not
    // report a partial success.
    for (qsizetype cut = 0; cut < good.size(); ++cut) {
        Ttrack t;
        const QByteArray part = good.left(cut);
        TbinaryReader cr(part);
        EXPECT_FALSE(ReadComponentRecord(cr, [&](const QString&, const TpropTable*& table) {
            table = t.PublishedProperties();
            return &t;
        })) << cut;
        EXPECT_FALSE(cr.Ok());
    }
    // The fixed seed makes the damage repeatable. The results are not checked: each damaged record
    // only has to be read to its end without crashing or hanging.
    std::mt19937 rng(1);
    for (int i = 0; i < 2000; ++i) {
        QByteArray bad = good;
        bad[qsizetype(rng() % bad.size())] = char(rng());
        Ttrack t;
        TbinaryReader br(bad);
        ReadComponentRecord(br, [&](const QString&, const TpropTable*& table) {
            table = t.PublishedProperties();
            return &t;
        });
    }
    // A huge declared length allocates nothing.
    QByteArray huge = Header() + Entry("Artist", "14 FF FF FF 7F 41") + FromHex("00 00");
    // There is no callback at all here, and the read must still fail.
    TbinaryReader hr(huge);
    EXPECT_FALSE(ReadComponentRecord(hr, nullptr));
}

// The decoder itself: every value kind as stored, list items as text, and a
// damaged record that delivers exactly the properties read before the damage.
TEST(ComponentStreamTest, ReaderDeliversStoredValuesAndStopsAtDamage) {
    // Each row gives the entry's name, its stored value bytes, and what the decoder must deliver
    // as kind, integer, float, text and list items. Booleans come out as -1 and 0 in Int.
    struct Prop {
        const char* name;
        const char* valueHex;
        TvalueKind kind;
        int64_t i;
        double d;
        QString text;
        QStringList items;
    } props[] = {
        {"I8", "02 FB", TvalueKind::Integer, -5, 0, {}, {}},
        {"I64", "13 00 00 00 00 01 00 00 00", TvalueKind::Integer, 4294967296LL, 0, {}, {}},
        {"Ext", "05 00 00 00 00 00 00 00 80 FF 3F", TvalueKind::Float, 0, 1.0, {}, {}},
        {"Cur", "10 A8 61 00 00 00 00 00 00", TvalueKind::Float, 0, 2.5, {}, {}},
        {"Short", "06 02 41 62", TvalueKind::Text, 0, 0, "Ab", {}},
        {"Wide", "12 01 00 00 00 2C 67", TvalueKind::Text, 0, 0, QString(QChar(0x672C)), {}},
        {"Yes", "09", TvalueKind::Boolean, -1, 0, {}, {}},
        {"No", "08", TvalueKind::Boolean, 0, 0, {}, {}},
        {"Nil", "0D", TvalueKind::None, 0, 0, {}, {}},
        {"Blob", "0A 02 00 00 00 FF FF", TvalueKind::None, 0, 0, {}, {}},
        {"Set", "0B 01 61 01 62 00", TvalueKind::Set, 0, 0, {}, {"a", "b"}},
        {"List.Strings", "01 06 01 78 02 07 09 0B 01 61 00 01 00 05 00 00 00 00 00 00 00 C0 FF 3F 00",
         TvalueKind::List, 0, 0, {}, {"x", "7", "True", "", "", "1.5"}},
    };
    // ends records the record size after each entry, so every cut can be matched to the number of
    // entries it holds whole.
    QByteArray bytes = Header();
    std::vector<qsizetype> ends;  // where each property's bytes end
    for (const Prop& p : props) {
        bytes += Entry(p.name, p.valueHex);
        ends.push_back(bytes.size());
    }
    bytes += FromHex("00 00");

    // The loop runs through cut == bytes.size() so the complete record is covered too.
    for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
        const QByteArray part = bytes.left(cut);
        TbinaryReader in(part);
        TcomponentReader reader(in);
        size_t read = 0;
        if (reader.ReadHeader()) {
            EXPECT_EQ(reader.ClassName(), "Ttrack");
            EXPECT_TRUE(reader.ComponentName().isEmpty());
            for (; reader.NextProperty(); ++read) {
                // This stops the test if the reader delivers more properties than the table holds.
                ASSERT_LT(read, std::size(props));
                const Prop& p = props[read];
                const TcomponentValue& v = reader.Value();
                EXPECT_EQ(reader.PropName(), p.name);
                // The first byte of each value is its type tag, and the reader reports it
                // unchanged in v.Type.
                EXPECT_EQ(v.Type, uint8_t(FromHex(p.valueHex)[0])) << p.name;
                EXPECT_EQ(v.Kind, p.kind) << p.name;
                EXPECT_EQ(v.Int, p.i) << p.name;
                EXPECT_EQ(v.Float, p.d) << p.name;
                EXPECT_EQ(v.Text, p.text) << p.name;
                EXPECT_EQ(v.Items, p.items) << p.name;
            }
        }
        // Exactly the properties whose bytes are all there, then a clean stop.
        const size_t whole = size_t(std::count_if(ends.begin(), ends.end(), [&](qsizetype e) { return e <= cut; }));
        // A cut inside an entry must deliver none of that entry, only those before it.
        EXPECT_EQ(read, whole) << cut;
        // Only the full record is complete, and every shorter cut must leave the byte reader in
        // its error state.
        EXPECT_EQ(reader.Complete(), cut == bytes.size()) << cut;
        EXPECT_EQ(in.Ok(), cut == bytes.size()) << cut;
    }

    // A wrong signature or a nonzero end of children is damage too.
    for (const QByteArray& bad : {QByteArray("TPF1") + Header().mid(4) + FromHex("00 00"), Header() + FromHex("00 01")}) {
        // The first input alters the signature; the second changes the final byte, which ends the
        // children.
        TbinaryReader in(bad);
        TcomponentReader reader(in);
        if (reader.ReadHeader())
            while (reader.NextProperty()) {
            }
        EXPECT_FALSE(reader.Complete());
        EXPECT_FALSE(in.Ok());
    }
}

}  // namespace

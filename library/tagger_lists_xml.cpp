/*
 * Converts a tag and a tag list to name=value lines plus child elements for the XML persistence
 * base, and back again. TaudioTagXML writes each tag field as one line and hands over the tag's
 * extra fields as a child object. TaudioTagListXMLer writes the list's settings and creates one
 * TaudioTagXML per tag. When reading, it builds a fresh tag from each TaudioTag element and
 * appends it to the list. Reading keeps one update of the list open from BeforeRead to AfterRead,
 * and the destructor closes it if AfterRead never ran.
 */
#include "library/tagger_lists_xml.h"

#include "foundation/runtime/delphi_format.h"
#include "foundation/lists/name_values.h"
#include "foundation/runtime/sysutils.h"

namespace {

const QString kTagElement = QStringLiteral("TaudioTag");

// A 32-bit number written in decimal: signed or unsigned range; Default
// for anything else.
uint32_t ReadNumber(const QString& Text, uint32_t Default) {
    // The signed and unsigned 32-bit ranges are both accepted, and negatives wrap. So "-1" gives
    // 0xFFFFFFFF, which the int32_t cast for TrackIndex turns back into -1. "4294967296", "" and
    // "abc" all give Default.
    bool ok = false;
    const qlonglong v = Text.trimmed().toLongLong(&ok);
    if (!ok || v < INT32_MIN || v > qlonglong(UINT32_MAX)) return Default;
    return uint32_t(v);
}

// The pattern is four digits of year, then two each of month, day, hour, minute (nn) and second,
// then three of milliseconds: 17 digits in all, the length ReadModDate requires.
QString ModDateText(TDateTime Value) {
    return FormatDateTime(QStringLiteral("yyyymmddhhnnsszzz"), Value);
}

TDateTime ReadModDate(const QString& Text) {
    // Reads 0 for anything other than exactly 17 digits, and for digits that name no valid date or
    // time, such as month 13.
    if (Text.size() != 17) return 0;
    for (QChar c : Text)
        if (c < '0' || c > '9') return 0;
    auto part = [&](int from, int n) { return Text.mid(from, n).toInt(); };
    TDateTime date = 0, time = 0;
    if (!TryEncodeDate(part(0, 4), part(4, 2), part(6, 2), date) ||
        !TryEncodeTime(part(8, 2), part(10, 2), part(12, 2), part(14, 3), time))
        return 0;
    // A date before the TDateTime epoch is negative, so the time of day is subtracted to move the
    // value further from zero.
    return date < 0 ? date - time : date + time;
}

// After trimming, T, Y or true in any case reads true, and so does any integer other than 0.
// Everything else reads false, including "F", "no" and "".
bool ReadFlag(const QString& Text) {
    const QString t = Text.trimmed();
    if (t.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    return ok && v != 0;
}

}  // namespace

// ---- TaudioTagXML ---------------------------------------------------------------

TaudioTagXML::TaudioTagXML(TaudioTag* Tag) : TmyCustomXMLer(Tag), FTag(Tag) {
    SetElementName(kTagElement);
}

void TaudioTagXML::WriteValues(TStringList& Lines) {
    // The base class's lines come first.
    TmyCustomXMLer::WriteValues(Lines);
    if (!FTag) return;
    const TaudioTag& t = *FTag;
    // Values pass through qint64, so unsigned 32-bit numbers are written without a sign.
    auto num = [&](const char* name, qint64 v) {
        Lines.Add(MakeNameValue(QLatin1String(name), QString::number(v)));
    };
    auto text = [&](const char* name, const QString& v) {
        Lines.Add(MakeNameValue(QLatin1String(name), v));
    };
    text("Filename", t.Filename());
    text("Artist", t.Artist());
    text("Title", t.Title());
    text("Album", t.Album());
    text("Comment", t.Comment());
    num("TrackNo", t.TrackNo());
    text("Date", t.Date());
    num("GenreID", t.GenreID());
    text("GenreString", t.GenreString());
    num("BitRate", t.BitRate());
    num("Duration", t.Duration());
    num("SampleRate", t.SampleRate());
    num("Channels", t.Channels());
    text("TagType", t.TagType());
    text("ModDate", ModDateText(t.ModDate()));
    num("MediaType", t.MediaType());
    num("Data", t.Data());
    num("TrackIndex", t.TrackIndex());
}

void TaudioTagXML::ReadValues(TStringList& Lines) {
    TmyCustomXMLer::ReadValues(Lines);
    if (!FTag) return;
    TaudioTag& t = *FTag;
    QString name, value;
    for (int i = 0; i < Lines.Count(); ++i) {
        SplitNameValue(Lines[i], name, value);
        // Names match in any case, and an unknown name is skipped. When a name repeats, the last
        // line wins. A field with no line keeps the tag's current value.
        auto is = [&](const char* n) { return SameText(name, QLatin1String(n)); };
        if (is("Filename")) t.SetFilename(value);
        else if (is("Artist")) t.SetArtist(value);
        else if (is("Title")) t.SetTitle(value);
        else if (is("Album")) t.SetAlbum(value);
        else if (is("Comment")) t.SetComment(value);
        else if (is("TrackNo")) t.SetTrackNo(ReadNumber(value, 0));
        else if (is("Date")) t.SetDate(value);
        else if (is("GenreID")) t.SetGenreID(ReadNumber(value, kNoGenreID));
        else if (is("GenreString")) t.SetGenreString(value);
        else if (is("BitRate")) t.SetBitRate(ReadNumber(value, 0));
        else if (is("Duration")) t.SetDuration(ReadNumber(value, 0));
        else if (is("SampleRate")) t.SetSampleRate(ReadNumber(value, 0));
        else if (is("Channels")) t.SetChannels(ReadNumber(value, 0));
        else if (is("TagType")) t.SetTagType(value);
        else if (is("ModDate")) t.SetModDate(ReadModDate(value));
        else if (is("MediaType")) t.SetMediaType(ReadNumber(value, 0));
        else if (is("Data")) t.SetData(ReadNumber(value, 0));
        else if (is("TrackIndex")) t.SetTrackIndex(int32_t(ReadNumber(value, 0)));
    }
}

void TaudioTagXML::AddChildObjects(std::vector<TmyCustomXMLer*>& List) {
    TmyCustomXMLer::AddChildObjects(List);
    if (FTag) List.push_back(FTag->ExtraFields().XMLer());
}

void TaudioTagXML::ReadChildNode(const QDomNode& Node) {
    // Every child node goes to the extra fields, whatever its name.
    if (FTag) LoadXMLerFromNode(Node, FTag->ExtraFields().XMLer());
}

// ---- TaudioTagListXMLer -----------------------------------------------------------

TaudioTagListXMLer::TaudioTagListXMLer(TaudioTagList* List) : TmyCustomXMLer(List), FList(List) {}

TaudioTagListXMLer::~TaudioTagListXMLer() {
    // Closes an update that BeforeRead opened if AfterRead never ran, so a read cut short does not
    // leave the list inside an update.
    if (FReading && FList) FList->EndUpdate();
}

void TaudioTagListXMLer::WriteValues(TStringList& Lines) {
    TmyCustomXMLer::WriteValues(Lines);
    if (!FList) return;
    Lines.Add(MakeNameValue(QStringLiteral("Title"), FList->Title()));
    Lines.Add(MakeNameValueBool(QStringLiteral("Active"), FList->Active()));
    Lines.Add(MakeNameValueBool(QStringLiteral("RandomPlay"), FList->IsRandom()));
    Lines.Add(MakeNameValueBool(QStringLiteral("Loop"), FList->IsLoop()));
    Lines.Add(MakeNameValueBool(QStringLiteral("ResetOnActivate"), FList->IsResetOnActivate()));
}

void TaudioTagListXMLer::ReadValues(TStringList& Lines) {
    TmyCustomXMLer::ReadValues(Lines);
    if (!FList) return;
    // A nested update of its own, opened and closed within this call.
    FList->BeginUpdate();
    QString name, value;
    for (int i = 0; i < Lines.Count(); ++i) {
        SplitNameValue(Lines[i], name, value);
        if (SameText(name, QLatin1String("Title"))) FList->SetTitle(value);
        else if (SameText(name, QLatin1String("Active"))) FList->SetActive(ReadFlag(value));
        else if (SameText(name, QLatin1String("RandomPlay"))) FList->SetRandom(ReadFlag(value));
        else if (SameText(name, QLatin1String("Loop"))) FList->SetLoop(ReadFlag(value));
        else if (SameText(name, QLatin1String("ResetOnActivate")))
            FList->SetResetOnActivate(ReadFlag(value));
    }
    FList->EndUpdate();
}

void TaudioTagListXMLer::AddChildObjects(std::vector<TmyCustomXMLer*>& List) {
    TmyCustomXMLer::AddChildObjects(List);
    // This frees the XMLers made by the previous call, so pointers handed out then must not be
    // used after another call. Each new child points at a tag the list still owns.
    FChildren.clear();
    if (!FList) return;
    for (const TaudioTagPtr& tag : FList->Items()) {
        FChildren.push_back(std::make_unique<TaudioTagXML>(tag.get()));
        List.push_back(FChildren.back().get());
    }
}

void TaudioTagListXMLer::BeforeRead() {
    // FReading stops repeated BeforeRead or AfterRead calls from nesting the list's update or
    // closing it twice.
    if (FList && !FReading) {
        FList->BeginUpdate();
        FReading = true;
    }
}

void TaudioTagListXMLer::AfterRead() {
    if (FList && FReading) {
        FReading = false;
        FList->EndUpdate();
    }
}

void TaudioTagListXMLer::ReadChildNode(const QDomNode& Node) {
    // Nodes of any other name are ignored. A local XMLer fills the new tag completely before the
    // list sees it.
    if (!FList || !SameText(Node.nodeName(), kTagElement)) return;
    auto tag = std::make_shared<TaudioTag>();
    TaudioTagXML xmler(tag.get());
    LoadXMLerFromNode(Node, &xmler);
    FList->AddTag(tag);
}

#pragma once
// The XML forms of a tag (TaudioTagXML, element "TaudioTag") and of a tag
// list (TaudioTagListXMLer, its tags as nested "TaudioTag" elements), on
// the XML persistence base.
#include <memory>
#include <vector>

#include "foundation/formats/xml_interfaces.h"
#include "library/audio_tag_list.h"

class TaudioTagXML : public TmyCustomXMLer {
public:
    // Serves Tag (not owned; it must outlive the XMLer).
    explicit TaudioTagXML(TaudioTag* Tag);

    TaudioTag* Tag() const { return FTag; }

    // "Filename" ... "TrackIndex"; numbers in decimal, ModDate as the 17
    // digits "yyyymmddhhmmsszzz".
    void WriteValues(TStringList& Lines) override;
    // The same names; a number that is not one reads 0 (GenreID 255), a
    // ModDate that is not 17 digits of a valid time reads 0.
    void ReadValues(TStringList& Lines) override;
    // The extra fields.
    void AddChildObjects(std::vector<TmyCustomXMLer*>& List) override;
    void ReadChildNode(const QDomNode& Node) override;

private:
    TaudioTag* FTag;
};

class TaudioTagListXMLer : public TmyCustomXMLer {
public:
    // Serves List (not owned; it must outlive the XMLer).
    explicit TaudioTagListXMLer(TaudioTagList* List);
    ~TaudioTagListXMLer() override;

    // "Title", then "Active", "RandomPlay", "Loop", "ResetOnActivate" as 1
    // or 0.
    void WriteValues(TStringList& Lines) override;
    // Inside one update; a flag is true for "1", "T", "Y", "true" or any
    // non-zero number.
    void ReadValues(TStringList& Lines) override;
    // One "TaudioTag" element per tag, in list order.
    void AddChildObjects(std::vector<TmyCustomXMLer*>& List) override;
    // An update of the list is open while it is read.
    void BeforeRead() override;
    void AfterRead() override;
    // A "TaudioTag" element (any case) becomes a new tag, added with AddTag.
    void ReadChildNode(const QDomNode& Node) override;

private:
    TaudioTagList* FList;
    std::vector<std::unique_ptr<TaudioTagXML>> FChildren;
    bool FReading = false;
};

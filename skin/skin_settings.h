#pragma once
// TskinSettings: the one application-wide store of the PNG skin's named
// resources (images, fonts, colours, display format strings), and the walk
// that hands them to every skinnable control of a window.
//
// Names are compared ignoring case. A change of any of the four lists
// notifies the settings' listeners (one notification per outermost update).
// Main thread only.
#include <QString>
#include <memory>

#include "foundation/objects/qz_classes.h"
#include "foundation/services/qz_font_list.h"
#include "foundation/services/qz_format_strings_list.h"
#include "foundation/services/qz_image_list.h"
#include "skin/qz_color_list.h"

class QObject;
class TruntimeImageSelector;
class TskinSettings;

// A control that takes its look from the skin settings. Skin sections are
// keyed "<owner class>.<component name>": the control's objectName is its
// component name and SkinClassName its class name ("TnewPNGButton").
class IskinnableControl {
public:
    virtual ~IskinnableControl() = default;
    virtual QString SkinClassName() const = 0;
    // Tag 99 keeps the control's own look (its children are still skinned).
    virtual int Tag() const = 0;
    // Takes images, colours and fonts from Settings and re-renders once.
    virtual void ApplySkin(TskinSettings& Settings) = 0;
};

// The tag that keeps a control out of the skin walk.
constexpr int kSkinKeepTag = 99;

class TskinSettings : public TqzChangeListObject {
public:
    explicit TskinSettings(const QString& Name = QString());
    ~TskinSettings() override;

    TqzImageList* ImageList() const { return FImageList.get(); }
    TqzFontList* FontList() const { return FFontList.get(); }
    TqzColorList* ColorList() const { return FColorList.get(); }
    TqzFormatStringsList* FormatStrings() const { return FFormatStrings.get(); }

    // Every descendant of Root in creation order, depth first: a skinnable
    // one whose Tag is not 99 applies the skin; the walk always descends.
    void ApplySkin(QObject* Root);
    // Inside the slot's update: the runtime picture from the image of its
    // ImageID (with "AllowColorChange" and "UseTransparency" from the
    // image's extra values), and Color from the colour named ColorName;
    // what the settings lack is left as it was.
    void ApplyImageSlot(TruntimeImageSelector& Slot);

private:
    std::unique_ptr<TqzImageList> FImageList;
    std::unique_ptr<TqzFontList> FFontList;
    std::unique_ptr<TqzColorList> FColorList;
    std::unique_ptr<TqzFormatStringsList> FFormatStrings;
};

// The application's settings, made on first use with the name
// "Default Skin" and kept until the program ends.
TskinSettings& GetSkinSettings();

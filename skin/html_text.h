#pragma once
// The line painter of HTML-like captions and the small text routines around
// captions: StripAmpersands, RemoveTags, StripTags, FontToHTMLTag,
// ColorToHTMLHex and HTMLHexToColor, ApplyFontAttribute and ApplyFontTag,
// DrawTextSegment, DrawHTMLTextLine and DrawHTMLText.
//
// DrawHTMLText splits a caption into lines at CR (CR LF is one break) and
// spreads them over the rectangle; in a line, tags switch the canvas font
// ("b", "/b", "i", "/i", "u", "/u", "font name=... color=#RRGGBB size=N",
// or a container font's Mask), move the pen ("off N": N pixels from the left
// edge; "rj:M": the following runs end M pixels before the right edge) or
// draw five rating stars from StarsBitmap ("stars:R"). Unknown tags are drawn
// as text. Parsed lines are kept in a bounded cache, so repainting a list
// does not parse its rows again.
#include <QImage>
#include <QRect>
#include <QString>
#include <cstdint>

#include "platform/drawing/canvas.h"
#include "platform/drawing/fonts.h"
#include "platform/drawing/graphics_types.h"

class TfontContainer;

// Lines DrawHTMLText lays out; the lines after the last join it.
constexpr int kMaxHTMLTextLines = 11;

// The rating stars: three equal cells side by side (full, empty, unknown
// rating), drawn with the bottom-left pixel's colour transparent. A null
// image switches stars off. GUI thread.
void SetStarsBitmap(const QImage& Bitmap);
const QImage& StarsBitmap();

// Every "&" removed ("&&" too).
QString StripAmpersands(const QString& Text);
// Removes each span from a "<" to the first ">" after it; a ">" before any
// "<" is kept, and so is a "<" that no ">" follows.
QString RemoveTags(const QString& Text);
// Drops the brackets and everything inside them, counting nested brackets;
// a ">" without its "<" disappears.
QString StripTags(const QString& Text);
// '<font name="Face" color=#RRGGBB size=N>' then "<b>" or "</b>", "<i>" or
// "</i>", "<u>" or "</u>".
QString FontToHTMLTag(const TFontData& Font);
// "#" and red, green, blue as upper-case hexadecimal (system colours
// resolved).
QString ColorToHTMLHex(TColor Color);
// Six hexadecimal digits, red first, with or without "#" (any case); another
// length gives Default, six characters that are not hexadecimal give black.
TColor HTMLHexToColor(const QString& Text, TColor Default);

// One "NAME=value" of a font tag (names in upper case; the value loses one
// pair of double quotes, then a leading "#"): NAME the face, COLOR the colour
// (black when unreadable), SIZE the point size (a size that is not a number
// above 0 is ignored).
void ApplyFontAttribute(const QString& Attribute, TFontData& Font);
// A tag without its brackets: a Fonts item's Mask (ignoring case) copies its
// font; B, /B, I, /I, U, /U switch styles; FONT with attributes applies them.
// False (font unchanged) for anything else.
bool ApplyFontTag(const QString& Tag, TFontData& Font, const TfontContainer* Fonts);

// Draws one run at Rect.Left on the baseline of RefMetrics, centred in the
// rectangle's height; with PerSegmentMetrics the run's own metrics become
// RefMetrics first. Returns the run's width (0 for empty text).
int DrawTextSegment(const QString& Text, const QRect& Rect, TCanvas& Canvas, bool PerSegmentMetrics,
                    TtextMetrics& RefMetrics, uint32_t Format);
// Draws one line of runs and tags; ForceColor paints every run from the
// first tag on in Color. The canvas font is restored afterwards. Returns the
// width drawn.
int DrawHTMLTextLine(const QString& Text, const QRect& Rect, TCanvas& Canvas,
                     bool PerSegmentMetrics, const TfontContainer* Fonts, TtextMetrics& RefMetrics,
                     uint32_t Format, bool ForceColor, TColor Color);
// One line on the caller's baseline; n+1 lines in rows of equal height with
// a margin of n * ((H - (n+1) * RefMetrics.Height) div (3n + 1)) above and
// below. Returns the widest line's width.
int DrawHTMLText(const QString& Text, const QRect& Rect, TCanvas& Canvas,
                 const TfontContainer* Fonts, TtextMetrics& RefMetrics, uint32_t Format,
                 bool ForceColor, TColor Color);

// Empties the parsed-line cache (tests and benchmarks); the lines cached
// and the lookups answered from the cache since.
void ClearHTMLTextCache();
int HTMLTextCacheCount();
long long HTMLTextCacheHits();

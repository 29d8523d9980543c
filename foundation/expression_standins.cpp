/*
 * Formats second counts as minutes:seconds or hours:minutes:seconds text, padding the lower fields
 * to two digits, e.g. 3725 gives 1:02:05.
 */
#include "foundation/expression_standins.h"

namespace standin {

namespace {
QString Two(int64_t v) {
    return v < 0 ? "-" + QString::number(-v).rightJustified(2, '0') : QString::number(v).rightJustified(2, '0');
}
}  // namespace

QString SecondsToMinSec(int64_t seconds) { return QString("%1:%2").arg(seconds / 60).arg(Two(seconds % 60)); }

QString SecondsToHrMinSec(int64_t seconds) {
    return QString("%1:%2:%3").arg(seconds / 3600).arg(Two(seconds % 3600 / 60)).arg(Two(seconds % 60));
}

}  // namespace standin

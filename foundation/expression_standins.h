#pragma once
// TEMPORARY: private stand-ins for the time texts of the utilities unit,
// removed once that unit is merged.
#include <QString>
#include <cstdint>

namespace standin {

QString SecondsToMinSec(int64_t seconds);
QString SecondsToHrMinSec(int64_t seconds);

}  // namespace standin

/*
 * Maps each play state to its enumerator name for log and display text, and defines the default
 * output-device name that both player interfaces use.
 */
#include "playback/custom_player_types.h"

const char* const kDefaultSoundDevice = "Default DirectSound Device";

QString PlayStateName(TmediaPlayState State) {
    switch (State) {
        case psStopped:
            return QStringLiteral("psStopped");
        case psPlaying:
            return QStringLiteral("psPlaying");
        case psPaused:
            return QStringLiteral("psPaused");
        case psPlayRequested:
            return QStringLiteral("psPlayRequested");
        case psUnknown:
            break;
    }
    return QStringLiteral("psUnknown");
}

#pragma once
// The one logging seam of the system (LogMessage, SetLogSink). It is
// implemented at the lowest layer so that the platform stand-ins can log too.
#include "platform/log.h"

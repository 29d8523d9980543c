/* Compiles the tagger record header as C. */
#include "library/tagger_record.h"

_Static_assert(sizeof(TaggerRecord) == 39 * sizeof(void*), "one slot per field");
_Static_assert(offsetof(TaggerRecord, GetExtensionList) == 38 * sizeof(void*), "last slot");

int TaggerRecordCheckC(const TaggerRecord* record) {
    return record && record->Read ? TaggerBoolValue(record->Read("x")) : 0;
}

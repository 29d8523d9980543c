/*
 * Holds the subscriptions of a multicast list as shared entries. A firing copies the vector, so
 * the shared pointers keep its entries alive while handlers add or remove others. Removal clears
 * Alive, and the copy then skips the entry.
 */
#include "foundation/objects/event_lists.h"

#include <QString>

#include "foundation/runtime/log.h"

TcustomEventList::~TcustomEventList() { Clear(); }

void TcustomEventList::Clear() {
    // Each entry is marked dead before its pointer drops, so a firing still holding a copy skips
    // it.
    while (!FItems.empty()) {
        FItems.back()->Alive = false;
        FItems.pop_back();
    }
}

int TcustomEventList::AddEntry(std::shared_ptr<Entry> entry) {
    FItems.push_back(std::move(entry));
    return int(FItems.size()) - 1;
}

void TcustomEventList::Remove(const TMethodKey& key) {
    // The loop walks backwards so erasing does not shift entries not yet visited. Every match is
    // removed, duplicates included.
    for (size_t i = FItems.size(); i-- > 0;) {
        if (FItems[i]->Key == key) {
            FItems[i]->Alive = false;
            FItems.erase(FItems.begin() + std::ptrdiff_t(i));
        }
    }
}

void TcustomEventList::RemoveByCode(const TMethodCode& code) {
    for (size_t i = FItems.size(); i-- > 0;) {
        // Only the code half is compared, so subscriptions of one member function on every object
        // go together.
        if (FItems[i]->Key.Code == code) {
            FItems[i]->Alive = false;
            FItems.erase(FItems.begin() + std::ptrdiff_t(i));
        }
    }
}

void TcustomEventList::LogHandlerError(const char* what) {
    LogMessage(QString("Error in event handler: %1").arg(QString::fromUtf8(what)));
}

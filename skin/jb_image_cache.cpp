/*
 * Keeps named images in a hash, with a deque recording insertion order for eviction. FBytes holds
 * the summed sizeInBytes of the stored pictures. Every public method takes FLock. TrimTo runs only
 * with the lock held and drops names from the front of the deque until both bounds hold. Changing
 * either bound trims at once.
 */
#include "skin/jb_image_cache.h"

#include <QStringList>

bool TjbImageCache::AddImage(const QString& Name, const QImage& Picture, QImage* Stored) {
    std::lock_guard<std::mutex> guard(FLock);
    // FCapacity starts at 0, so nothing is cached until SetCapacity is given a positive value.
    if (FCapacity <= 0) return false;
    auto it = FItems.constFind(Name);
    if (it != FItems.constEnd()) {
        // A duplicate leaves FBytes alone, and the new Picture is neither stored nor counted.
        if (Stored) *Stored = it->Picture;
        return true;
    }
    const qint64 size = Picture.sizeInBytes();
    // This is checked before trimming, so a picture that can never fit does not evict anything.
    if (size > FMaxBytes) return false;
    // Trimming to one entry fewer, and to the bound minus the new size, makes room first. Example:
    // capacity 3 with 3 entries drops the oldest one.
    TrimTo(FCapacity - 1, FMaxBytes - size);
    FItems.insert(Name, Titem{Picture, QDateTime::currentDateTime()});
    FOrder.push_back(Name);
    FBytes += size;
    if (Stored) *Stored = Picture;
    return true;
}

bool TjbImageCache::FindImage(const QString& Name, QImage& Picture) const {
    std::lock_guard<std::mutex> guard(FLock);
    auto it = FItems.constFind(Name);
    if (it == FItems.constEnd()) return false;
    Picture = it->Picture;
    return true;
}

bool TjbImageCache::Contains(const QString& Name) const {
    std::lock_guard<std::mutex> guard(FLock);
    return FItems.contains(Name);
}

QDateTime TjbImageCache::AddedAt(const QString& Name) const {
    std::lock_guard<std::mutex> guard(FLock);
    auto it = FItems.constFind(Name);
    return it == FItems.constEnd() ? QDateTime() : it->Added;
}

void TjbImageCache::Clear() {
    std::lock_guard<std::mutex> guard(FLock);
    FItems.clear();
    FOrder.clear();
    FBytes = 0;
}

int TjbImageCache::Capacity() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FCapacity;
}

void TjbImageCache::SetCapacity(int Value) {
    std::lock_guard<std::mutex> guard(FLock);
    FCapacity = std::max(0, Value);
    TrimTo(FCapacity, FMaxBytes);
}

qint64 TjbImageCache::MaxBytes() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FMaxBytes;
}

void TjbImageCache::SetMaxBytes(qint64 Value) {
    std::lock_guard<std::mutex> guard(FLock);
    FMaxBytes = std::max<qint64>(0, Value);
    TrimTo(FCapacity, FMaxBytes);
}

int TjbImageCache::Count() const {
    std::lock_guard<std::mutex> guard(FLock);
    return int(FOrder.size());
}

qint64 TjbImageCache::Bytes() const {
    std::lock_guard<std::mutex> guard(FLock);
    return FBytes;
}

QStringList TjbImageCache::Names() const {
    std::lock_guard<std::mutex> guard(FLock);
    return QStringList(FOrder.begin(), FOrder.end());
}

void TjbImageCache::TrimTo(int Entries, qint64 Bytes) {
    // FOrder and FItems gain and lose the same names together, so find always locates the front
    // name. The stored copy is subtracted with the same sizeInBytes that was added on insert.
    while (!FOrder.empty() && (int(FOrder.size()) > Entries || FBytes > Bytes)) {
        auto it = FItems.find(FOrder.front());
        FBytes -= it->Picture.sizeInBytes();
        FItems.erase(it);
        FOrder.pop_front();
    }
}

#pragma once
// TcaptionCache: parsed captions by their text, least recently used first
// out. Bounded in entries and in the length of a cached text (longer texts
// are parsed each time). Values are shared and immutable, so a caller keeps
// what it got even when the entry is dropped meanwhile. Thread-safe.
#include <QHash>
#include <QString>
#include <functional>
#include <list>
#include <memory>
#include <mutex>

template <class TValue>
class TcaptionCache {
public:
    explicit TcaptionCache(int Capacity = 4096, int MaxTextLength = 2048)
        : FCapacity(Capacity), FMaxTextLength(MaxTextLength) {}

    // The cached value of Text, else Parse(Text), stored.
    std::shared_ptr<const TValue> Get(const QString& Text,
                                      const std::function<TValue(const QString&)>& Parse) {
        if (Text.size() > FMaxTextLength) return std::make_shared<const TValue>(Parse(Text));
        {
            std::lock_guard<std::mutex> lock(FLock);
            const auto found = FIndex.constFind(Text);
            if (found != FIndex.constEnd()) {
                FOrder.splice(FOrder.begin(), FOrder, found.value());
                ++FHits;
                return FOrder.front().second;
            }
        }
        auto value = std::make_shared<const TValue>(Parse(Text));
        std::lock_guard<std::mutex> lock(FLock);
        if (FIndex.contains(Text)) return value;  // parsed twice meanwhile
        FOrder.emplace_front(Text, value);
        FIndex.insert(Text, FOrder.begin());
        while (int(FOrder.size()) > FCapacity) {
            FIndex.remove(FOrder.back().first);
            FOrder.pop_back();
        }
        return value;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(FLock);
        FIndex.clear();
        FOrder.clear();
        FHits = 0;
    }
    int Count() const {
        std::lock_guard<std::mutex> lock(FLock);
        return int(FOrder.size());
    }
    // Lookups answered from the cache since the last Clear.
    long long Hits() const {
        std::lock_guard<std::mutex> lock(FLock);
        return FHits;
    }
    int Capacity() const { return FCapacity; }

private:
    using Tentry = std::pair<QString, std::shared_ptr<const TValue>>;
    const int FCapacity;
    const int FMaxTextLength;
    mutable std::mutex FLock;
    std::list<Tentry> FOrder;
    QHash<QString, typename std::list<Tentry>::iterator> FIndex;
    long long FHits = 0;
};

#pragma once
// TjbImageCache: recently made pictures by name (for example resized
// covers), first in, first out. Bounded by the number of entries
// (Capacity, 0 = caching off) and by the bytes of their pixels. Names are
// matched exactly (file names, case-sensitive). Every look-up hands out a
// copy, so a later add, trim or clear never pulls a picture from under a
// caller. All operations are safe from any thread.
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QString>
#include <deque>
#include <mutex>

class TjbImageCache {
public:
    static constexpr qint64 kDefaultMaxBytes = 64LL * 1024 * 1024;

    // With Capacity 0 nothing is cached (false). An existing name keeps its
    // picture and place; otherwise the oldest entries go until there is room
    // for one more entry and its bytes, then the picture (a null image for
    // nothing) is appended. A picture larger than the byte bound is not
    // cached (false). Stored gets the cached picture when given.
    bool AddImage(const QString& Name, const QImage& Picture, QImage* Stored = nullptr);
    // True and a copy of the picture when cached.
    bool FindImage(const QString& Name, QImage& Picture) const;
    // As FindImage; Dest is left as it was when the name is not cached.
    bool GetImage(const QString& Name, QImage& Dest) const { return FindImage(Name, Dest); }
    bool Contains(const QString& Name) const;
    // When an entry was added (an invalid time when not cached).
    QDateTime AddedAt(const QString& Name) const;
    void Clear();

    int Capacity() const;
    // Negative becomes 0; drops the oldest entries beyond the new capacity.
    void SetCapacity(int Value);
    qint64 MaxBytes() const;
    void SetMaxBytes(qint64 Value);

    int Count() const;
    qint64 Bytes() const;
    // The names, oldest first.
    QStringList Names() const;

private:
    struct Titem {
        QImage Picture;
        QDateTime Added;
    };
    void TrimTo(int Entries, qint64 Bytes);

    mutable std::mutex FLock;
    std::deque<QString> FOrder;
    QHash<QString, Titem> FItems;
    int FCapacity = 0;
    qint64 FMaxBytes = kDefaultMaxBytes;
    qint64 FBytes = 0;
};

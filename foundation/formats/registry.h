#pragma once
// The program's registry: values stored under key paths such as
// "Software\Harmolina", kept in an INI file in the user's configuration
// folder ("<config>/harmolina/registry.ini"). A key path is a section; a
// value name is a key in it ("@" stands for a key's unnamed default value).
// Key paths ignore case, as registry keys do; leading, trailing and doubled
// "\" are dropped.
//
// Every write is saved at once through a temporary file renamed over the old
// one, unless AutoFlush is off (then Flush saves). The file is read again
// when another process has changed it, so writers in several processes do
// not undo each other's values.
#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>

#include "foundation/runtime/tobject.h"

class TMemIniFile;

class Tregistry : public TObject {
public:
    // "<config>/harmolina/registry.ini" (QStandardPaths' generic config folder).
    static QString DefaultFileName();

    explicit Tregistry(const QString& FileName = DefaultFileName());
    ~Tregistry() override;

    const QString& FileName() const { return FFileName; }
    bool AutoFlush() const;
    void SetAutoFlush(bool Value);

    QString ReadString(const QString& KeyPath, const QString& Name,
                       const QString& Default = QString());
    int32_t ReadInteger(const QString& KeyPath, const QString& Name, int32_t Default = 0);
    bool ReadBool(const QString& KeyPath, const QString& Name, bool Default = false);

    // False when the value cannot be stored or the file cannot be written
    // (the failure is logged; the value stays in memory for a later flush).
    bool WriteString(const QString& KeyPath, const QString& Name, const QString& Value);
    bool WriteInteger(const QString& KeyPath, const QString& Name, int32_t Value);
    bool WriteBool(const QString& KeyPath, const QString& Name, bool Value);

    // A key exists while it or one of its subkeys holds a value.
    bool KeyExists(const QString& KeyPath);
    bool ValueExists(const QString& KeyPath, const QString& Name);
    // Removes the key with its values and subkeys; false when the file
    // cannot be written.
    bool DeleteKey(const QString& KeyPath);
    bool DeleteValue(const QString& KeyPath, const QString& Name);

    // Saves pending changes; false (logged) when the file cannot be written.
    bool Flush();

private:
    struct Private;
    void RefreshLocked();
    // Marks a change and saves it when AutoFlush.
    bool ChangedLocked();
    bool SaveLocked();

    const QString FFileName;
    mutable std::mutex FLock;
    std::unique_ptr<TMemIniFile> FIni;
    std::unique_ptr<Private> FState;
    bool FAutoFlush = true;
    bool FDirty = false;
};

// The process-wide registry on DefaultFileName(), made on first use.
Tregistry& AppRegistry();

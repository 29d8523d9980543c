/* The record a tagger plug-in hands to the host: a descriptor, the values of
 * the file read last and a table of functions. Shared by the host and every
 * tagger plug-in; plain C so that any plug-in can include it.
 *
 * Layout: the fields keep their historic order, one 8-byte slot per field on
 * 64-bit builds (texts and functions are pointers; each 32-bit integer is an
 * int32_t in its own 8-byte-aligned slot).
 *
 * Conventions:
 * - Every text is UTF-8 and zero-terminated. Texts returned by the plug-in are
 *   owned by it and stay valid until the next call into the plug-in.
 * - Functions that report success return a TaggerBool; the host tests only its
 *   low byte (TaggerBoolValue).
 * - Every buffer the host hands a plug-in comes with its size in bytes; the
 *   plug-in fills it zero-terminated and cuts the text on a UTF-8 character
 *   boundary. For that reason GetExtraField, GetExtension and GetExtensionList
 *   take a size after each buffer.
 * - Configure receives the host's parent window as a QWidget pointer (or
 *   null); the plug-in's dialogs use the host's Qt and are parented to it.
 * - The host serialises every call into one plug-in. */
#ifndef HARMOLINA_TAGGER_RECORD_H
#define HARMOLINA_TAGGER_RECORD_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#define HM_TAGGER_ALIGN8 alignas(8)
#else
#define HM_TAGGER_ALIGN8 _Alignas(8)
#endif

/* Buffer sizes the host hands to GetExtension and GetExtraField. */
#define TAGGER_EXTENSION_BUFFER_SIZE 255
#define TAGGER_EXTRA_FIELD_BUFFER_SIZE 40961

/* MediaType values. */
#define TAGGER_MEDIA_AUDIO 1
#define TAGGER_MEDIA_VIDEO 2
#define TAGGER_MEDIA_CDG 8

/* GenreIndex when the tag names no genre. */
#define TAGGER_NO_GENRE 255

typedef int32_t TaggerBool;

/* With null: returns the current value. With a text: stores it and returns it. */
typedef const char* (*TaggerTextProc)(const char* text);
typedef int32_t (*TaggerCountProc)(void);
/* Copies extra field index into the two buffers; *isText is 1 for a text, 0
 * for a number. An index without a field gives two empty texts and 1. */
typedef void (*TaggerExtraFieldProc)(int32_t index, char* nameBuffer, size_t nameSize,
                                     char* valueBuffer, size_t valueSize, int32_t* isText);
typedef void (*TaggerVoidProc)(void);
typedef const char* (*TaggerTextQueryProc)(void);
typedef TaggerBool (*TaggerConfigureProc)(void* parentWindow);
typedef TaggerBool (*TaggerInitProc)(intptr_t appHandle, void* libHandle);
typedef TaggerBool (*TaggerReadProc)(const char* fileName);
/* 1 on success, 0 on failure. */
typedef int32_t (*TaggerWriteProc)(const char* fileName);
typedef TaggerBool (*TaggerDoneProc)(void);
typedef void (*TaggerSettingsProc)(const char* iniFileName);
/* Writes extension index, without its dot, into the buffer. */
typedef void (*TaggerExtensionProc)(int32_t index, char* buffer, size_t bufferSize);
/* Writes a description of the extensions of the given kinds (bit 0: audio,
 * bit 1: video) into the buffer; mode 1 writes nothing. */
typedef void (*TaggerExtensionListProc)(char* buffer, size_t bufferSize, int32_t kinds,
                                        int32_t mode);

typedef struct TaggerRecord {
    const char* ID;
    const char* Name;
    const char* FileTypes;
    HM_TAGGER_ALIGN8 int32_t Version; /* low 16 bits: major in the high byte, minor in the low */
    HM_TAGGER_ALIGN8 uint32_t SupportLevel;
    HM_TAGGER_ALIGN8 uint32_t MediaSupportLevel;
    void* Reserved1; /* Init stores the library handle here */
    intptr_t Reserved2; /* Init stores the application handle here */
    TaggerTextProc GetArtist;
    TaggerTextProc GetTitle;
    TaggerTextProc GetAlbum;
    TaggerTextProc GetComment;
    HM_TAGGER_ALIGN8 int32_t TrackNo;
    TaggerTextProc GetYear;
    HM_TAGGER_ALIGN8 int32_t GenreIndex;
    TaggerTextProc GetGenre;
    TaggerCountProc GetExtraFieldCount;
    TaggerExtraFieldProc GetExtraField;
    TaggerVoidProc SpareProc;
    HM_TAGGER_ALIGN8 int32_t BitRate;    /* kbit/s */
    HM_TAGGER_ALIGN8 int32_t Duration;   /* whole seconds */
    HM_TAGGER_ALIGN8 int32_t SampleRate; /* Hz */
    HM_TAGGER_ALIGN8 int32_t Channels;
    TaggerTextQueryProc GetFileExtension;
    TaggerTextQueryProc GetTagType;
    HM_TAGGER_ALIGN8 int32_t MediaType;
    HM_TAGGER_ALIGN8 int32_t HasTag;
    HM_TAGGER_ALIGN8 int32_t HasConfig;
    TaggerConfigureProc Configure;
    TaggerInitProc Init;
    TaggerReadProc Read;
    TaggerWriteProc Write;
    TaggerDoneProc Done;
    TaggerSettingsProc LoadSettings;
    TaggerSettingsProc SaveSettings;
    TaggerCountProc GetExtensionCount;
    TaggerExtensionProc GetExtension;
    void* Reserved3; /* stays null */
    TaggerExtensionListProc GetExtensionList;
} TaggerRecord;

/* The one function a tagger plug-in exports. */
typedef TaggerRecord* (*TaggerGetTaggerProc)(void);
#define TAGGER_ENTRY_POINT "GetTagger"

static inline int TaggerBoolValue(TaggerBool value) { return (value & 0xFF) != 0; }

#ifdef __cplusplus
}
#endif

#if defined(__cplusplus) && UINTPTR_MAX == 0xFFFFFFFFFFFFFFFFu
#define HM_TAGGER_SLOT(field, slot) \
    static_assert(offsetof(TaggerRecord, field) == (slot) * 8, "TaggerRecord." #field)
HM_TAGGER_SLOT(ID, 0);
HM_TAGGER_SLOT(Name, 1);
HM_TAGGER_SLOT(FileTypes, 2);
HM_TAGGER_SLOT(Version, 3);
HM_TAGGER_SLOT(SupportLevel, 4);
HM_TAGGER_SLOT(MediaSupportLevel, 5);
HM_TAGGER_SLOT(Reserved1, 6);
HM_TAGGER_SLOT(Reserved2, 7);
HM_TAGGER_SLOT(GetArtist, 8);
HM_TAGGER_SLOT(GetTitle, 9);
HM_TAGGER_SLOT(GetAlbum, 10);
HM_TAGGER_SLOT(GetComment, 11);
HM_TAGGER_SLOT(TrackNo, 12);
HM_TAGGER_SLOT(GetYear, 13);
HM_TAGGER_SLOT(GenreIndex, 14);
HM_TAGGER_SLOT(GetGenre, 15);
HM_TAGGER_SLOT(GetExtraFieldCount, 16);
HM_TAGGER_SLOT(GetExtraField, 17);
HM_TAGGER_SLOT(SpareProc, 18);
HM_TAGGER_SLOT(BitRate, 19);
HM_TAGGER_SLOT(Duration, 20);
HM_TAGGER_SLOT(SampleRate, 21);
HM_TAGGER_SLOT(Channels, 22);
HM_TAGGER_SLOT(GetFileExtension, 23);
HM_TAGGER_SLOT(GetTagType, 24);
HM_TAGGER_SLOT(MediaType, 25);
HM_TAGGER_SLOT(HasTag, 26);
HM_TAGGER_SLOT(HasConfig, 27);
HM_TAGGER_SLOT(Configure, 28);
HM_TAGGER_SLOT(Init, 29);
HM_TAGGER_SLOT(Read, 30);
HM_TAGGER_SLOT(Write, 31);
HM_TAGGER_SLOT(Done, 32);
HM_TAGGER_SLOT(LoadSettings, 33);
HM_TAGGER_SLOT(SaveSettings, 34);
HM_TAGGER_SLOT(GetExtensionCount, 35);
HM_TAGGER_SLOT(GetExtension, 36);
HM_TAGGER_SLOT(Reserved3, 37);
HM_TAGGER_SLOT(GetExtensionList, 38);
static_assert(sizeof(TaggerRecord) == 39 * 8, "TaggerRecord size");
#undef HM_TAGGER_SLOT
#endif

#endif

// Result codes of the picture loader and the plug-in host, and the one table
// that turns them into the texts the user sees.
#pragma once

// Negative results of LoadPicture, ListArchive and ExtractMember. A result of
// 0 or more is a success (a size or an index).
enum LoadCode : int {
  kLoadBmpFailed = -1,        // BMP reader cannot open or allocate; PNG reader out of memory
  kLoadCannotOpen = -2,       // the file cannot be opened
  kLoadBadPicture = -3,       // the PNG reader cannot decode
  kLoadPluginData = -4,       // a plug-in failed or handed back unusable data
  kLoadPluginLock = -5,       // a plug-in's data could not be locked
  kLoadPluginBuffer = -6,     // out of memory for a plug-in's picture
  kLoadNoReader = -7,         // nothing accepts the file
  kLoadIsArchive = -8,        // the file is an archive
  kLoadNotPicture = -9,       // excluded name extension
  kExtractFailed = -10,       // an archive member could not be extracted
  kArchiveBindFailed = -11,   // the archive plug-in cannot be bound
  kArchiveLockFailed = -13,   // archive data could not be locked
  kExtractBufferFailed = -15, // out of memory for an extracted member
  kArchiveEntryFailed = -17,  // an entry's information could not be read again
  kArchiveEmpty = -19,        // the archive's entry list is empty
  kLoadNoName = -21,          // empty path
};

// Caption of the loader's message boxes (UTF-8).
extern const char kLoadErrorCaption[];

// The message for a negative code (UTF-8, lines separated by '\n'); the empty
// text for codes the table does not know, null for 0 and above.
const char* LoadErrorText(int code);

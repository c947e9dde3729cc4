// The file dialog: the operator chooses the file the SEL is saved to (save
// mode) or read from (open mode). A framed box with a file-name field, the
// current directory, the files of that directory that match a pattern, and
// its subdirectories followed by places (the root, the home directory, the
// directory the program started in, mounted media). Paths are Linux paths
// held one unit per byte; directories end with '/'.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ui/edit_field.h"
#include "ui/geometry.h"
#include "ui/list_box.h"

inline constexpr uint16_t kFileDialogOpen = 1;
inline constexpr uint16_t kFileDialogSave = 2;

// What a list entry is; the value is the entry's id in its list.
enum class FileEntry : uint32_t {
  None = 0,    // no entry there
  Parent = 1,  // "../", directory list
  Name = 2,    // a subdirectory, or a file
  Place = 3,   // a place, directory list
  More = 4,    // the last entry of a list that was cut
};
// The most entries a list holds (its counts are 16 bits); a longer list
// ends with a FileEntry::More entry in place of the rest.
inline constexpr size_t kListEntriesMax = 0xFFFF;

// The caller's record. A null text takes its built-in default.
struct FileDialogParams {
  const char16_t* title = nullptr;
  const char16_t* filter = nullptr;  // the first file pattern; blanks separate several
  // Where the dialog starts (a directory ending with '/', or empty: the
  // current directory); one that cannot be entered is passed over.
  std::u16string startDirectory;
  // Results: the chosen name, the dialog's directory (ending with '/') and
  // the two together, whole.
  std::u16string fileName;
  std::u16string directory;
  std::u16string fullPath;
  uint16_t mode = kFileDialogOpen;
  // The edit field's state, whose mode the operator's later fields keep;
  // null: one of the dialog's own, in insert mode.
  EditFieldState* editState = nullptr;
  const char16_t* labelText = nullptr;
  const char16_t* hintText = nullptr;
  const char16_t* ovrText = nullptr;
  const char16_t* insText = nullptr;
  const char16_t* filesTitle = nullptr;
  const char16_t* dirsTitle = nullptr;
  const char16_t* pathNotFoundText = nullptr;
  const char16_t* overwriteQuestion = nullptr;
  const char16_t* fileNotFoundText = nullptr;
  const char16_t* invalidNameText = nullptr;
  const char16_t* noNameText = nullptr;
  // Save mode: appended to a name without a full stop before the name is
  // checked and asked about (none: nothing is appended).
  const char16_t* defaultExtension = nullptr;
  // Save mode: the directory does not let this user create a file.
  const char16_t* notPermittedText = nullptr;
  // The second line of the invalid-name message, by the limit broken.
  const char16_t* badCharacterText = nullptr;
  const char16_t* nameTooLongText = nullptr;
  const char16_t* pathTooLongText = nullptr;
  // The last entry of a list that holds only the first kListEntriesMax - 1.
  const char16_t* moreEntriesText = nullptr;
};

// How the dialog ended.
enum class FileDialogResult {
  Chosen,     // a file was chosen: the results are set
  Cancelled,  // by the operator, or the current directory cannot be told
  OutOfMemory,
};
// Runs the dialog; unless a file was chosen, fileName and fullPath are empty.
FileDialogResult FileDialog(FileDialogParams* params);

// The regular files of `directory` (links followed) that match `pattern`
// (or any of its blank-separated patterns),
// sorted by name; names starting with a dot are left out. An unreadable
// directory, or no memory, leaves the list without entries.
void BuildFileList(ListBox* list, const char16_t* title, const Rect& rect,
                   std::u16string_view directory, std::u16string_view pattern,
                   const char16_t* moreText);
// "../" (unless `directory` is the root), the subdirectories the process may
// enter, sorted by name, without those starting with a dot, each ending
// with '/'; then the places.
void BuildDirectoryList(ListBox* list, const char16_t* title, const Rect& rect,
                        std::u16string_view directory, const std::vector<std::u16string>& places,
                        const char16_t* moreText);
// The places of the directory list, each ending with '/', without repeats:
// the root, the home directory, `startDirectory`, and the mount points
// under /media, /run/media/<user> and /mnt.
std::vector<std::u16string> DialogPlaces(std::u16string_view startDirectory);

// The name of a list entry as the list shows it (without its leading blank).
std::u16string ListEntryText(const ListBox& list, uint16_t index);
// What the entry is (None past the end).
FileEntry ListEntryKind(const ListBox& list, uint16_t index);

// The last `width` units of `text` (all of it when shorter), padded to
// `width`, at `at` in the edit field's colours.
void ShowFieldTail(Point at, uint32_t width, std::u16string_view text);

// Moves a typed directory part of `text` (up to its last '/') into
// `directory`, relative to `directory` unless it starts with '/'; true when
// the rest holds a '*' and so became the pattern. An empty text: false.
bool SplitNameAndPattern(std::u16string* text, std::u16string* pattern, std::u16string* directory);

// Whole files replaced at once: a reader finds the old file or the new one, never a part of
// either, and a failure leaves nothing behind.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace base {

// Where a save of `file` lands: `file` itself, or the file its symbolic links lead to, so
// that a link kept by the person (dotfiles elsewhere) stays a link. Nothing if the links
// go round in a loop.
std::optional<std::filesystem::path> FollowLinks(const std::filesystem::path& file);

// Writes `bytes` as `file` (through its links): a temporary file of a fresh name beside the
// target, created exclusively, every byte checked through fsync and close, then renamed over
// the target, then the folder synced. Something at the target that is not a regular file is
// never replaced. Nothing on success, else "<path>: <reason>".
std::optional<std::string> ReplaceFile(const std::filesystem::path& file, std::string_view bytes,
                                       mode_t mode);

// The mode a new file of an ordinary tool gets under the process's umask (0666 & ~umask).
mode_t NewFileMode();

// Whether `name` is one of the temporary names ReplaceFile uses for a file named `target`.
bool IsTemporaryName(std::string_view name, std::string_view target);

// Creates the missing folders of `folder`, each 0700 whatever the umask. Nothing on success,
// else "<path>: <reason>".
std::optional<std::string> CreatePrivateFolders(const std::filesystem::path& folder);

} // namespace base

/*
 * Saves a file by building its replacement beside it and renaming that into place. ReplaceFile
 * first resolves links, so the rename hits the real file and not the link, then writes, syncs and
 * closes the temporary before the rename; until then a failure only costs the temporary. The name
 * pattern is shared with IsTemporaryName, which recognises leftovers of an interrupted save.
 * Errors come back as text, with an empty optional meaning success.
 */
#include "base/Files.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace base {

namespace fs = std::filesystem;

namespace {

std::string Why(const fs::path& path, int error)
{
    return path.string() + ": " + std::strerror(error);
}

// Linux gives up on a path after 40 links; so does a save.
constexpr int MaxLinks = 40;

constexpr std::string_view TemporaryMark = ".tmp-";
constexpr std::size_t TemporaryLetters = 6; // mkstemp's XXXXXX

} // namespace

std::optional<fs::path> FollowLinks(const fs::path& file)
{
    fs::path at = file;
    for (int hop = 0; hop <= MaxLinks; ++hop) {
        struct stat st {};
        // A name that does not exist ends the walk too, so a dangling link leads to the file a
        // save will create.
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return at;
        std::error_code error;
        const fs::path to = fs::read_symlink(at, error);
        if (error)
            return at;
        // A relative link counts from its own folder: /a/prefs pointing to ../b/prefs becomes
        // /a/../b/prefs.
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
    return std::nullopt;
}

std::optional<std::string> ReplaceFile(const fs::path& file, std::string_view bytes, mode_t mode)
{
    const std::optional<fs::path> target = FollowLinks(file);
    if (!target)
        return Why(file, ELOOP);
    struct stat st {};
    if (::lstat(target->c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return target->string() + ": not a regular file, so it is left as it is";

    // The temporary must share the target's folder, as rename cannot cross file systems.
    const fs::path folder = target->parent_path().empty() ? fs::path(".") : target->parent_path();
    std::string temporary =
        (folder / (target->filename().string() + std::string(TemporaryMark) + "XXXXXX")).string();
    // mkstemp creates the name exclusively: a link or file planted under it is never used.
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return Why(folder, errno);
    auto fail = [&](int error) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.c_str());
        return Why(*target, error);
    };
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write of zero bytes would repeat forever, so it counts as a full disk.
        if (n <= 0)
            return fail(n < 0 ? errno : ENOSPC);
        done += static_cast<std::size_t>(n);
    }
    // Mode and data are settled before the rename, so the final name never shows a half-finished
    // file.
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
        return fail(errno);
    const int closed = ::close(fd);
    // Keeps fail from closing the number again, when it may already belong to another file.
    fd = -1;
    if (closed != 0)
        return fail(errno);
    if (::rename(temporary.c_str(), target->c_str()) != 0)
        return fail(errno);
    // The rename itself is durable only once the folder is.
    if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return std::nullopt;
}

mode_t NewFileMode()
{
    // The mask can only be read by setting it, so it is put back at once; a mask of 022 gives
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool IsTemporaryName(std::string_view name, std::string_view target)
{
    // For the target prefs.json, prefs.json.tmp-a1B2c3 fits: 10 + 5 + 6 = 21 characters.
    if (name.size() != target.size() + TemporaryMark.size() + TemporaryLetters ||
        name.substr(0, target.size()) != target ||
        name.substr(target.size(), TemporaryMark.size()) != TemporaryMark)
        return false;
    for (char c : name.substr(target.size() + TemporaryMark.size()))
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

std::optional<std::string> CreatePrivateFolders(const fs::path& folder)
{
    fs::path built;
    for (const fs::path& part : folder) {
        built /= part;
        // The root needs no creating, and a trailing slash yields an empty last part.
        if (part.empty() || built == built.root_path())
            continue;
        // mkdir's mode passes through the umask, which may take the owner's bits away too:
        // the chmod makes it exactly 0700.
        if (::mkdir(built.c_str(), 0700) == 0) {
            ::chmod(built.c_str(), 0700);
            continue;
        }
        // A name that already exists is passed over with its mode unchanged.
        if (errno != EEXIST)
            return Why(built, errno);
    }
    return std::nullopt;
}

} // namespace base

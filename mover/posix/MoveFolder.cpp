#include "MoveFolder.h"

#include <sys/sysmacros.h>
#include <sys/vfs.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

#include "FileIdentity.h"

namespace tavrel {

namespace {

// The magic numbers statfs gives file systems mounted through FUSE, and network file
// systems (NFS, SMB and CIFS, AFS, Ceph, 9P).
constexpr long FuseMagic = 0x65735546;
constexpr long NetworkMagics[] = {0x6969,     0x517B,     0xFE534D42, 0xFF534D42,
                                  0x5346414F, 0x00C36400, 0x01021997};

// FUSE programs that keep the files of a disk of this computer: only its programs write
// them. Any other may serve files from elsewhere (sshfs, rclone, smbnetfs...), unless what
// it mounts is a device or an image file of this computer, named by its path.
constexpr std::string_view LocalFuseTypes[] = {"fuseblk", "fuse.fusefat", "fuse.exfat",
                                               "fuse.exfat-fuse", "fuse.ntfs-3g"};

// Whether the FUSE mount the folder of `status` lies on keeps files of this computer, as
// /proc/self/mountinfo tells its type and what it mounts; false when it is not found.
bool LocalFuseMount(const struct stat& status) {
    std::ifstream mounts("/proc/self/mountinfo");
    const std::string device =
        std::to_string(major(status.st_dev)) + ":" + std::to_string(minor(status.st_dev));
    for (std::string line; std::getline(mounts, line);) {
        std::istringstream fields(line);
        std::string id, parent, numbers;
        fields >> id >> parent >> numbers;
        const std::size_t dash = line.find(" - ");
        if (numbers == device && dash != std::string::npos) {
            std::istringstream rest(line.substr(dash + 3));
            std::string type, source;
            rest >> type >> source;
            return std::ranges::find(LocalFuseTypes, type) != std::end(LocalFuseTypes) ||
                   source.starts_with('/');
        }
    }
    return false;
}

}  // namespace

void LearnFileSystem(MoveFolder& folder) {
    struct statfs system {};
    if (fstatfs(folder.fd, &system) != 0) {
        return;
    }
    const auto type = static_cast<long>(system.f_type);
    folder.lastingNumbers = type != FuseMagic;
    folder.writtenElsewhere = std::ranges::find(NetworkMagics, type) != std::end(NetworkMagics) ||
                              (type == FuseMagic && !LocalFuseMount(folder.status));
}

std::string FolderKey(const MoveFolder& folder) {
    if (folder.lastingNumbers) {
        return std::to_string(folder.status.st_dev) + "-" + std::to_string(folder.status.st_ino);
    }
    // FNV-1a: a short, fixed text for a path of any length.
    std::uint64_t hash = 0xcbf29ce484222325;
    for (const char c : folder.path) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3;
    }
    return "p" + std::to_string(hash);
}

bool SameFolder(const MoveFolder& folder, const struct stat& recorded,
                const std::string& recordedPath) {
    return folder.lastingNumbers ? SameFile(folder.status, recorded) : folder.path == recordedPath;
}

}  // namespace tavrel

#pragma once

namespace tavrel {

// Copies the whole content of `source` into the empty file `target` inside the kernel,
// never through a buffer of ours, so files of any size cost no memory. Only the parts
// that hold data are copied: the holes of a sparse file (a disk image, a download
// written out of order) stay holes. Returns 0 or the errno value of the failure (ENOSPC
// for a full disk).
int CopyContents(int source, int target);

// Copies the user's extended attributes (`user.*`: tags, origins, checksums that other
// programs keep on a file) of `source` onto `target`, as far as the target's file system
// holds them.
void CopyUserAttributes(int source, int target);

}  // namespace tavrel

#pragma once

namespace tavrel {

// What copying a file's content came to.
struct CopiedContent {
    int error = 0;          // errno value of a failure (ENOSPC for a full disk), else 0
    bool cutShort = false;  // the source ended before its size: the copy is not whole
};

// Copies the whole content of `source` into the empty file `target`, inside the kernel
// where it can, so files of any size cost little memory. Only the parts that hold data are
// copied: the holes of a sparse file (a disk image, a download written out of order) stay
// holes. Every byte is counted: a source that ends before its size says (a file cut
// meanwhile, or a FUSE or network file whose size runs ahead of its data) is reported,
// never made up with zeros.
CopiedContent CopyContents(int source, int target);

// Copies the user's extended attributes (`user.*`: tags, origins, checksums that other
// programs keep on a file) of `source` onto `target`, as far as the target's file system
// holds them.
void CopyUserAttributes(int source, int target);

}  // namespace tavrel

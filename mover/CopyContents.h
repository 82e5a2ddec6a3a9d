#pragma once

namespace tavrel {

// Copies from the current position of `source` to its end into `target` inside the
// kernel, never through a buffer of ours, so files of any size cost no memory. Returns
// 0 or the errno value of the failure (ENOSPC for a full disk).
int CopyContents(int source, int target);

}  // namespace tavrel

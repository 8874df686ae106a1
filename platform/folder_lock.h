// One suite session a folder: an advisory lock (flock) on a lock file in the working folder,
// held for the life of the process and handed down to the programs it starts.
#pragma once

namespace vpc {

// The lock file, in the folder the programs work in; the launcher takes the same file.
constexpr const char* folder_lock_file = ".zolmath.lock";
// The variable naming the descriptor a parent holds the lock on, so its children run under
// their parent's lock instead of waiting for it.
constexpr const char* folder_lock_variable = "ZOL_LOCK_FD";

enum class FolderLock {
    held,         // this process holds the lock, its own or the one it inherited
    in_use,       // another session holds it
    unavailable,  // no lock file can be made here (a read-only folder): nothing to guard
};

// Takes the lock on the current folder without waiting. A descriptor named by ZOL_LOCK_FD
// counts only when it is open on this folder's lock file and holds the lock; a lock taken
// afresh is named in ZOL_LOCK_FD and left open, without close-on-exec, for the children.
FolderLock lock_folder();

}  // namespace vpc

// One suite session a folder: an advisory lock (flock) on the working folder itself and on a
// lock file in it, held for the life of the process and handed down to the programs it starts.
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
    not_a_file,   // the lock file's name is taken by a folder, a FIFO, a device or a link
    unavailable,  // neither the folder nor a lock file can be opened here: nothing to guard
};

// Takes the lock on the current folder without waiting: on the folder itself, which removing
// the lock file cannot undo, and on the lock file, which sessions of earlier versions lock. The
// lock file is opened without following a link and without waiting on a FIFO, and only a
// regular file serves. A descriptor named by ZOL_LOCK_FD counts only when it is open on this
// folder (or its lock file) and holds the lock; a lock taken afresh is named in ZOL_LOCK_FD and
// left open, without close-on-exec, for the children.
FolderLock lock_folder();

}  // namespace vpc

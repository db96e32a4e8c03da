# Shared by the scripts under tools/windows/: the MinGW-w64 toolchain, and the cache where the
# Windows builds of the libraries are kept (tools/cache.sh).
windows_tools=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$windows_tools/../cache.sh"
mingw_toolchain=$windows_tools/mingw-w64-x86_64.cmake

# windows_hash_of TEXT... -> the hash naming a Windows build made with these settings.
windows_hash_of() {
    hash_of "$@" "$(cat "$mingw_toolchain")"
}

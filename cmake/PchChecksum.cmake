# cmake -DPCH=<precompiled header> -P PchChecksum.cmake: writes the header's SHA-256 to <PCH>.sum,
# which ccache hashes in its place (CCACHE_PCH_EXTSUM, see CMakeLists.txt).
file(SHA256 ${PCH} checksum)
file(WRITE ${PCH}.sum "${checksum}\n")

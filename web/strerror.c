// SPDX-FileCopyrightText: 2026 The iondrill authors
// SPDX-License-Identifier: MIT
// strerror for the page's program, linked in place of the C library's, whose
// table of 89 messages would be a tenth of the page: the program can meet
// only the errors that web/wasi.js gives (EBADF, ESPIPE) and the EIO it falls
// back on. The messages are musl's, as the library's strerror gives them.
#include <errno.h>
#include <string.h>

char *strerror(int e) {
    switch (e) {
    case EBADF:
        return (char *)"Bad file descriptor";
    case ESPIPE:
        return (char *)"Invalid seek";
    case EIO:
        return (char *)"I/O error";
    default:
        return (char *)"No error information";
    }
}

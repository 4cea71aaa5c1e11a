#include "report/MemoriaPaginas.h"

#include <cstdlib>  // defines __GLIBC__ under glibc
#if defined(__GLIBC__)
#include <malloc.h>
#endif

void reutilizarMemoriaDasPaginas() {
#if defined(__GLIBC__)
    static const bool feito = [] {
        // Buffers under 32 MB (glibc's highest threshold) come from the heap, and the heap's free top
        // goes back to the system only past 256 MB.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
        return true;
    }();
    (void)feito;
#endif
}

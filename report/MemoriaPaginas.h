#pragma once

// The PDF engine takes a buffer the size of a page's drawing for every page and gives it back at
// the page's end. By default the allocator hands such buffers back to the system each time, and
// thousands of pages spend more time in page faults than in drawing. This keeps freed memory in
// the heap for reuse instead (once per process; nothing where the allocator is not glibc's).
void reutilizarMemoriaDasPaginas();

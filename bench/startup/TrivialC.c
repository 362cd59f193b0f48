/* The yardstick for `rangebrush --help` and `--version`: a C program that prints one line. What
 * the kernel and the dynamic loader do for it is the least any dynamically linked program pays. */
#include <stdio.h>

int main(void) { return puts("usage: trivial") < 0 ? 1 : 0; }

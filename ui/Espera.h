#pragma once

// Waits `ms` milliseconds while the windows keep painting and their timers run, but take no
// input: a pause after handing something to the desktop that neither freezes the window nor lets
// a second click start over.
void esperarSemCongelar(int ms);

#pragma once
#include <QLockFile>
#include <QString>

// Tells other processes that this program has a catalogue folder open, so that an import run
// beside it can say what will happen: while the mark lives, a lock file of its own in the folder,
// held by the system for the process (a program that dies leaves no live mark behind).
class MarcaProgramaAberto {
public:
    // A folder where the file cannot be written gets no mark; the program runs the same.
    explicit MarcaProgramaAberto(const QString& pasta);

private:
    QLockFile trava_;
};

// Whether a running program, this process included, has `pasta` open. The marks of programs of
// this computer that ended without removing them are removed on the way.
bool programaAbertoNaPasta(const QString& pasta);

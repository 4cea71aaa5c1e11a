#pragma once
#include <memory>
#include <stdexcept>
#include <string>

namespace xbase {
class FileLock;
}

// One import at a time in a catalogue folder: the import holds this lock from before it reads
// the old catalogue until its last table has moved, whether the tool or the program's window
// runs it, so that two imports never mix their tables. Whoever finishes the swap of an import
// that died holds it too. The lock is on a hidden file of the folder, which stays there.
class TravaImportacao {
public:
    // Takes the lock when free, without waiting. Throws std::runtime_error naming the folder when
    // its lock file cannot be opened or created.
    explicit TravaImportacao(const std::string& pasta);
    ~TravaImportacao();
    TravaImportacao(const TravaImportacao&) = delete;
    TravaImportacao& operator=(const TravaImportacao&) = delete;

    // False when another import holds the folder.
    bool obtida() const { return obtida_; }

private:
    std::unique_ptr<xbase::FileLock> arquivo_;
    bool obtida_ = false;
};

// Another import is running in the folder; what() says to wait for it and try again.
class ImportacaoEmAndamento : public std::runtime_error {
public:
    ImportacaoEmAndamento()
        : std::runtime_error(
              "outra importação está em andamento nesta pasta: espere que ela termine e importe de novo") {}
};

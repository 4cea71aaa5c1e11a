/*
 * Sets each named variable with qputenv on construction and removes every one with qunsetenv on
 * destruction, so a value the variable had before is not put back.
 */
#pragma once
#include <QtGlobal>
#include <initializer_list>
#include <utility>
#include <vector>

// Sets environment variables for its lifetime.
class Ambiente {
public:
    explicit Ambiente(std::initializer_list<std::pair<const char*, const char*>> valores) {
        for (const auto& [nome, valor] : valores) {
            nomes_.push_back(nome);
            qputenv(nome, valor);
        }
    }
    ~Ambiente() {
        for (const char* nome : nomes_) qunsetenv(nome);
    }
    Ambiente(const Ambiente&) = delete;
    Ambiente& operator=(const Ambiente&) = delete;

private:
    // Only the pointers are kept, so each name must outlive the object.
    std::vector<const char*> nomes_;
};

#pragma once
#include <cstddef>
#include <cstdint>

// Material for the demo catalogue, drawn once from the public CMED price lists: substances with
// the makers that sell them, their usual presentations and prices. Texts are UTF-8.
namespace demo {

struct Laboratorio {
    const char* nome;  // short name as the catalogue prints it, at most 10 characters
    uint16_t peso;     // presentations in the source lists: how often the maker turns up
};

struct Apresentacao {
    const char* texto;       // dose, form and pack, at most 15 characters
    uint32_t precoCentavos;  // typical factory price before taxes
    uint16_t unidades;       // tablets or capsules per pack; 0 when not counted in units
};

struct Substancia {
    const char* nome;                // at most 100 characters
    const char* apelido;             // the short name attendants use, at most 40 characters
    uint16_t peso;                   // presentations in the source lists
    uint16_t laboratorioReferencia;  // into kLaboratorios: the maker with the dearest prices
    uint16_t primeiraApresentacao;   // into kApresentacoes
    uint8_t apresentacoes;
    uint8_t percentualLiberado;      // share of free-price presentations, 0 to 100
    uint16_t primeiroLaboratorio;    // into kLaboratoriosPorSubstancia
    uint8_t laboratorios;
};

extern const Laboratorio kLaboratorios[];
extern const size_t kNumLaboratorios;
extern const Apresentacao kApresentacoes[];
extern const size_t kNumApresentacoes;
extern const uint8_t kLaboratoriosPorSubstancia[];  // indexes into kLaboratorios
extern const Substancia kSubstancias[];             // in alphabetical order
extern const size_t kNumSubstancias;

}  // namespace demo

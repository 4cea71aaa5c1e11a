#pragma once

// The orders of the product table's index set that the program selects, by the suffix of their
// file (the whole set, with keys and conditions, is in ConjuntoIndices). Every order but "ed" and
// "1" leaves out the withdrawn products (STATUS 9).
namespace ordem {
// RECNO(): record order.
inline constexpr const char* Registros = "1";
// NR_PRODUTO.
inline constexpr const char* Codigo = "2";
// PRINCATIVO, presentation, laboratory, description, code: the ingredient families, whole and by
// class (reference or generic; reference; generic; similar).
inline constexpr const char* Familia = "3";
inline constexpr const char* FamiliaReferenciaGenerico = "4";
inline constexpr const char* FamiliaReferencia = "5";
inline constexpr const char* FamiliaGenerico = "6";
inline constexpr const char* FamiliaSimilar = "7";
// PRINATVNOM, presentation, laboratory, description, code.
inline constexpr const char* NomePrincipioAtivo = "8";
// NR_LABOR, description, presentation.
inline constexpr const char* Laboratorio = "9";
// CODBAR to CODBAR5, one order each.
inline constexpr const char* CodigosDeBarras[5] = {"10", "11", "12", "13", "14"};
// DESCRICAO + NOMELAB + APRESENT over the products new in the edition, altered in it, and all
// with a description.
inline constexpr const char* Novos = "20";
inline constexpr const char* Alterados = "21";
inline constexpr const char* Descricao = "22";
}  // namespace ordem

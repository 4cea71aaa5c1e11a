/*
 * Two commands on a single DBF named as the only positional argument. consultar can build an index
 * in a temporary folder, can apply a filter query, and then either seeks and prints the record
 * number it lands on, or prints each record of the view as tab-separated fields followed by a
 * count. indexar writes an index file that stays on disk. Key, condition, filter and seek texts
 * are converted from UTF-8 to Windows-1252 before they reach the table, and field text is
 * converted back to UTF-8 for output.
 */
#include "tools/ComandosTabela.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "data/Crypt.h"
#include "data/Texto1252.h"
#include "tools/Argumentos.h"
#include "xbase/dbf.h"
#include "xbase/file_path.h"
#include "xbase/platform/folders.h"
#include "xbase/scratch_folder.h"
#include "xbase/table.h"

namespace {

namespace fs = std::filesystem;

// The table argument, its file name matched without regard to case inside its folder.
std::string caminhoTabela(const Argumentos& args) {
    // Exactly one positional argument is accepted; zero or several are rejected before any file is
    // opened.
    if (args.posicionais().size() != 1) throw std::invalid_argument("informe uma tabela (.DBF)");
    const fs::path p = xbase::platform::pathFromUtf8(args.posicionais()[0]);
    // A bare file name is looked up in the current folder ".". For "dados/zovpreco.dbf" the folder
    // is "dados", and the file name is matched inside it.
    const std::string pasta = p.has_parent_path() ? xbase::platform::utf8FromPath(p.parent_path()) : ".";
    return xbase::resolvePath(pasta, xbase::platform::utf8FromPath(p.filename()));
}

std::string utf8(std::string_view bytes1252) { return deWindows1252(bytes1252).toStdString(); }

std::string em1252(const std::string& textoUtf8) { return paraWindows1252(QString::fromStdString(textoUtf8)); }

// A field's value as the program reads it: character text without trailing blanks, numbers
// without their alignment blanks.
std::string textoDoCampo(const xbase::Table& tabela, const xbase::FieldDef& campo, bool decifrar) {
    std::string_view valor = tabela.fieldText(campo.name);
    // Numeric fields lose only their leading alignment blanks: "   12.50" gives "12.50", and a
    // field that is all blanks gives an empty string.
    if (campo.type == 'N' || campo.type == 'F') {
        size_t inicio = valor.find_first_not_of(' ');
        return inicio == std::string_view::npos ? std::string() : std::string(valor.substr(inicio));
    }
    // Fields named in --decifrar pass their raw bytes through Crypt in mode "D" before the
    // conversion to UTF-8.
    if (decifrar) return utf8(Crypt("D", valor));
    return utf8(valor);
}

// A temporary index file in a scratch folder of its own among the system's temporary files,
// removed with it.
class IndiceTemporario {
public:
    // pasta_ is declared before caminho_, so it is built first and its path() exists when caminho_
    // is formed from it.
    IndiceTemporario()
        : pasta_(xbase::platform::utf8FromPath(fs::temp_directory_path()), "ezovcatalogo-"),
          caminho_(pasta_.path() + "/ordem.ntx") {}
    const std::string& caminho() const { return caminho_; }

private:
    xbase::ScratchFolder pasta_;
    std::string caminho_;
};

}  // namespace

int comandoConsultar(const Argumentos& args, std::ostream& saida) {
    xbase::Table tabela(caminhoTabela(args));
    // The pointer stays empty unless --ordem is given, so no scratch folder is created for a plain
    // listing.
    std::unique_ptr<IndiceTemporario> indice;
    if (args.tem("ordem")) {
        indice = std::make_unique<IndiceTemporario>();
        // index() returns the order number of the new index, and setOrder makes it the active
        // order.
        tabela.setOrder(tabela.index({indice->caminho(), em1252(args.valor("ordem")), em1252(args.valor("condicao"))}));
    } else if (args.tem("condicao")) {
        throw std::invalid_argument("--condicao exige --ordem");
    }
    if (args.tem("filtro")) tabela.query(em1252(args.valor("filtro")));

    if (args.tem("buscar")) {
        // Only --ordem sets an order in this command, so an order number of 0 here means that
        // option was not given.
        if (tabela.indexOrd() == 0) throw std::invalid_argument("--buscar exige --ordem");
        bool exato = args.tem("exato");
        // Exact and soft seek are set as opposites. Without --exato, a key that is not found lands
        // on the next higher key instead of at EOF.
        tabela.setExact(exato);
        tabela.setSoftSeek(!exato);
        tabela.seek(em1252(args.valor("buscar")));
        // Record number 0 is reported as EOF as well.
        if (tabela.eof() || tabela.recNo() == 0)
            saida << "EOF\n";
        else
            saida << tabela.recNo() << "\n";
        return 0;
    }

    std::vector<const xbase::FieldDef*> campos;
    if (args.tem("campos")) {
        for (const std::string& nome : separarVirgulas(args.valor("campos"))) campos.push_back(&tabela.field(nome));
    } else {
        for (const xbase::FieldDef& f : tabela.fields()) campos.push_back(&f);
    }
    std::vector<std::string> decifrados;
    // The name stored is the table's own spelling of the field, so the comparison in decifrar
    // matches against FieldDef::name as the table reports it.
    for (const std::string& nome : separarVirgulas(args.valor("decifrar"))) decifrados.push_back(tabela.field(nome).name);
    auto decifrar = [&](const xbase::FieldDef& f) {
        return std::find(decifrados.begin(), decifrados.end(), f.name) != decifrados.end();
    };

    // viewSize counts only the records that pass the filter, and goToPosition walks them in the
    // active order. Each output line starts with the physical record number, then the chosen
    // fields in the order given.
    uint32_t total = tabela.viewSize();
    for (uint32_t i = 0; i < total; ++i) {
        tabela.goToPosition(i);
        saida << tabela.recNo();
        for (const xbase::FieldDef* f : campos) saida << '\t' << textoDoCampo(tabela, *f, decifrar(*f));
        saida << '\n';
    }
    saida << "registros: " << total << "\n";
    return 0;
}

int comandoIndexar(const Argumentos& args, std::ostream& saida) {
    xbase::Table tabela(caminhoTabela(args));
    std::string arquivo = args.obrigatorio("arquivo");
    // The optional FOR condition limits which records enter the index. The count printed
    // afterwards is the size of the table's view, not the number of index keys.
    tabela.index({arquivo, em1252(args.obrigatorio("chave")), em1252(args.valor("condicao"))});
    saida << "índice gravado: " << arquivo << " (" << tabela.viewSize() << " registros na tabela)\n";
    return 0;
}

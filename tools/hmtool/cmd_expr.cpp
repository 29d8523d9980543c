// hmtool eval, query.
#include <QFileInfo>
#include <cstdio>

#include "foundation/formats/my_csv.h"
#include "foundation/lists/qz_string_list.h"
#include "foundation/formula/qz_table_interface_helpers.h"
#include "foundation/formula/variant_expressions.h"
#include "tools/hmtool/commands.h"

// eval [--row NAME=VALUE,...] EXPR: the value's type name, a TAB and its
// text. The row's fields are texts; the list is split like a CSV line, so a
// quoted item may hold commas.
int CmdEval(const QStringList& args) {
    QStringList rest = args;
    TstringTableRow row;
    row.SetNameValueMode(true);
    bool withRow = false;
    if (rest.size() >= 2 && rest[0] == QLatin1String("--row")) {
        SplitCSVText(rest[1], row);
        withRow = true;
        rest = rest.mid(2);
    }
    if (rest.size() != 1) {
        std::fprintf(stderr, "usage: hmtool eval [--row NAME=VALUE,...] EXPR\n");
        return 2;
    }
    TveEvaluator evaluator;
    evaluator.SetExpression(rest[0]);
    TveEvaluateDetails details;
    details.SetVariableProc(ResolveRowVariable);
    details.SetFunctionProc(ResolveRowFunction);
    details.SetRow(withRow ? &row : nullptr);
    const Variant value = evaluator.Evaluate(withRow ? &details : nullptr);
    std::printf("%s\t%s\n", VarTypeAsText(value.VarType()).toUtf8().constData(),
                VarToStr(value).toUtf8().constData());
    return 0;
}

// query QUERY FILE.csv: the rows the query selects from the CSV file (its
// first line names the fields), one CSV line each.
int CmdQuery(const QStringList& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: hmtool query QUERY FILE.csv\n");
        return 2;
    }
    TcsvFile csv;
    if (!csv.LoadFromFile(args[1])) {
        std::fprintf(stderr, "hmtool: cannot read CSV file \"%s\"\n", args[1].toUtf8().constData());
        return 1;
    }
    TqzObjectList rows(false);
    SelectRows(&csv, &rows, args[0]);
    for (TObject* o : rows.ItemArray()) {
        if (auto* row = dynamic_cast<TstringTableRow*>(o)) std::printf("%s\n", JoinCSVText(*row).toUtf8().constData());
    }
    return 0;
}

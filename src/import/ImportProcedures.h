#pragma once
// The import window's work: read a statement file, read its rows by the window's mapping,
// and write the ticked rows into the chosen place as one change that one undo takes back.

#include "import/StatementImport.h"

#include <QString>

#include <optional>

class App;
class import_form;

// The settings section that keeps each place's mapping, and a place's key in it.
inline const QString kImportSection = QStringLiteral("import");
QString importMappingKey(const QString& place);
// The mapping last used for the place; nothing when there is none.
std::optional<ColumnMapping> rememberedMapping(const QString& place);

// Shows the import window (one at a time) with the places and categories filled in.
import_form& OpenImportWindow(App& app);

// Reads the file into the window: the encoding is found, the place's remembered mapping
// is shown (or a guess: the first time, or when the guess reads more rows, as a statement
// of another shape does), and its rows are read. False, with the user told,
// when the file cannot be read.
bool LoadStatementFile(App& app, import_form& form, const QString& path);
// Decodes and cuts the file again, for an encoding the user chose.
void RedecodeStatement(App& app, import_form& form);
// The place's remembered mapping, when it has one, replaces the window's; then the rows
// are read again.
void ApplyRememberedMapping(App& app, import_form& form);
// The chosen category for every row without one of its own in the file.
void ApplyChosenCategory(import_form& form);
// Reads the rows again by the window's mapping and category, and marks those the chosen
// place holds already.
void RereadStatement(App& app, import_form& form);

// Writes the ticked rows into the chosen place in one unit and one undo, then the main
// window follows and the mapping is remembered for the place. A refusal or a failure is
// told and nothing is written. True when the rows were written.
bool ImportStatement(App& app, import_form& form);

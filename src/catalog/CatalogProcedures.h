#pragma once
// Places and categories as the windows use them: change the file, then rebuild the main
// window's lists, whose first entry is selected again (raising its click once running).

#include "catalog/Catalog.h"

class App;

// Refusals come back as the result, for the caller to show; a storage failure is told
// to the user here and gives nothing registered.
AddPlaceResult AddPlace(App& app, const QString& name);
// Releases the place first when the main window shows it, so its table really goes.
void DeletePlace(App& app, const QString& name);
void FillPlaceLists(App& app);

void AddCategory(App& app, const QString& name);
void DeleteCategory(App& app, const QString& name);
void FillCategoryLists(App& app);

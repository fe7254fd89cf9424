#pragma once

class TScreenRegistry;

// The company pick list other domains open by the name "Company": every company, paged.
void RegisterCompanyPickList(TScreenRegistry &aRegistry);

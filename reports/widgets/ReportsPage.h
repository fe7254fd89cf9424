#pragma once

class TScreenRegistry;

// The reports' screens: the reports list page ("frameReports") shows the from-date filter of its
// tree list, unless it is the one placed on the reports tab ("tsheetReports").
void RegisterReports(TScreenRegistry &aRegistry);

#pragma once

class TScreenRegistry;

// The companies' screens: the company tree of the list pages.
void RegisterCompanies(TScreenRegistry &aRegistry);

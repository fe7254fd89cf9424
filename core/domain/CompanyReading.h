#pragma once

class TCustomCompany;

// How the program reads a company by id: "GetObject/Companies.TCustomCompany/<id>" (or the
// company's own registered class). The program's composition installs it for TCustomCompany.
[[nodiscard]] bool ReadCompanyFromServer(TCustomCompany &aCompany, int aId);

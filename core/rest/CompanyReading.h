#pragma once

class TCustomCompany;

// How the program reads a company by id: "GetObject/Companies.TCustomCompany/<id>" (or the
// company's own registered class). The program's composition installs it for TCustomCompany.
[[nodiscard]] bool ReadCompanyFromServer(TCustomCompany &aCompany, int aId);

// How the program writes a company: "SetObject/<its registered class>" with its object JSON; a new
// company takes the id the server answers. False, logged, when the server did not take it.
[[nodiscard]] bool WriteCompanyToServer(TCustomCompany &aCompany);

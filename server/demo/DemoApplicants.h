#pragma once

namespace server {

class Server;

// The demo's applicants: two dozen residents with an e-mail address made applicants, each managing
// his own card and those of one or two further residents, so that the applicant search pages.
// Made by the server's own "Applicant_SetOwned"; seeds while no applicant has a PESEL; answers
// whether it seeded.
bool seedDemoApplicants(Server &server);

} // namespace server

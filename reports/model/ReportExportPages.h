#pragma once

class TfrxPreparedReport;

// What the exports change on a stored report's prepared pages before writing them.

// The page-count footers ("mmoFooter", "mmoFooterPages") get width 0: a CSV file holds the
// report's rows, not the lines that number its pages.
void NarrowReportFooters(TfrxPreparedReport &aPages);

// The footers and the title lines that only dress a printed page ("mmoFooterPages", "Memo3",
// "Memo31", "mmoFooter", "mmoFooter1", "mmoFooter3") become invisible, not printable, 0 wide and
// empty; the parameter and title memos ("mmoParams1", "mmoParams2", "mmoTitleLine",
// "mmoTitleLine2") wrap their words, so that a spreadsheet shows them whole.
void RemoveReportFooters(TfrxPreparedReport &aPages);

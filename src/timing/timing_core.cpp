/*
 * Builds the objects a race is timed with and then carries calls between them. The constructor has
 * build() make the parts from the course tables up to the session, and own_ holds them from then
 * on. Callers take bundles of references from the three for... functions. A part that needs
 * something made later calls the core through an interface, and the core passes the call on
 * through own_ to the session, live link, commands, driver, pulse routines or tick services. Those
 * calls work only once build() has returned, because own_ holds nothing before that.
 */
#include "timing/timing_core.h"

#include "timing/pick_lists.h"

namespace vexal {

// The base classes are complete before the members are initialised, so build() may already bind
// interface references to *this, though own_ does not exist yet. Several parts keep the core's
// address through those references. That is why the core can be neither copied nor moved: a copy's
// parts would still call the first core. On destruction own_ goes before parts_, and within it the
// session first and the course tables last, so each part goes before those it was made over.
TimingCore::TimingCore(TimingCoreParts p) : parts_(p), own_(build(p, *this)) {}

// Static, so it cannot touch own_ by accident while own_ is still being made; self serves only to
// be handed on as an interface. If a constructor throws, the locals already made are destroyed in
// reverse order and no half-filled Own is left. Moving the pointers into Own at the end leaves the
// objects at their addresses, so references taken from *ranking or *loop here hold afterwards.
TimingCore::Own TimingCore::build(const TimingCoreParts& p, TimingCore& self) {
    // These two references are needed for the parts whose constructors take the interface
    // directly. CourseView and CourseOpsHooks are private bases, and make_unique, which is outside
    // the class, could not convert a plain self to them. Where self goes into a braced parts
    // struct, the conversion happens in this member function and is allowed.
    CourseView& view = self;
    CourseOpsHooks& opsHooks = self;
    // The two course tables are handed to the ranking alone, Blue first and Red second; swapping
    // them would compile, since both have the same type. The other parts get at race data through
    // the ranking.
    auto blue = std::make_unique<CourseTables>(Course::Blue);
    auto red = std::make_unique<CourseTables>(Course::Red);
    // One loop state serves the course operations, pulse routines, tick output, screen, tick
    // services, stack assignment, commands and session, so it is made before all of them. The
    // commands, for example, read ActiveCourse from it: 2 means Red and any other value means
    // Blue.
    auto loop = std::make_unique<PulseLoopState>();
    auto stacks = std::make_unique<PulseStacks>();
    auto run = std::make_unique<TimingRunState>();
    // The board driver and the tick output are given this same object, so both work on one set of
    // board links.
    auto boardLinks = std::make_unique<DeviceBoardLinks<Devices>>(p.devices);
    auto boardView = std::make_unique<RaceBoardView>(p.race);
    auto ranking = std::make_unique<Ranking>(p.race, p.boxes, p.clock, *blue, *red, view);
    // The live link takes this table here as runOne and the session gets it as its last part. It
    // has to be the same object for both, or ranks filled in on one side would not show on the
    // other.
    auto liveRanks = std::make_unique<LiveRankTable>();
    // Made straight after the ranking because the pulse routines, tick output, screen and session
    // are all handed the link. The ranking's own calls to the link go by way of the core's
    // CourseView functions, since the ranking already exists at this point.
    auto live = std::make_unique<LiveLink>(LiveParts{.race = p.race,
                                                     .boxes = p.boxes,
                                                     .texts = p.texts,
                                                     .clock = p.clock,
                                                     .ranking = *ranking,
                                                     .sendOnCourseInfo = p.sendOnCourseInfo,
                                                     .runOne = *liveRanks,
                                                     .socket = p.liveSocket,
                                                     .pump = p.livePump});
    auto gate = std::make_unique<StartGate>(p.boxes, *ranking);
    // The course operations come before the pulse routines, which take *ops. The opposite
    // direction, a header save asked for by the operations, runs through opsHooks to saveHeader()
    // and from there to the pulse routines.
    auto ops = std::make_unique<CourseOps>(p.race, p.texts, p.clock, *ranking, *gate, *loop, p.desk, opsHooks);
    auto pulses = std::make_unique<PulseRoutines>(p.race, p.boxes, p.clock, *ranking, *gate, view, *live, *ops, *loop,
                                                  p.services);
    auto boardSide = std::make_unique<TimingBoardSide>(*run, p.devices, *ranking, p.desk);
    auto driver = std::make_unique<BoardDriver>(p.clock, p.boxes, p.boards, *boardView, *boardLinks, *boardSide);
    // boardSwitch is the core itself: a status the tick output reports arrives in
    // ShowBoardStatus() below and is passed to the session, which is the last part made.
    auto output = std::make_unique<TickOutput>(TickOutputParts{.race = p.race,
                                                               .clock = p.clock,
                                                               .boards = p.boards,
                                                               .driver = *driver,
                                                               .links = *boardLinks,
                                                               .ranking = *ranking,
                                                               .loop = *loop,
                                                               .live = *live,
                                                               .boardSwitch = self});
    // finish is the core here, while the session further down gets *services under the same field
    // name. Both end at the same object: a refresh from the screen goes to refreshFinishSide() of
    // the core and then to that of the tick services.
    auto screen = std::make_unique<TimingScreen>(TimingScreenParts{.race = p.race,
                                                                   .texts = p.texts,
                                                                   .clock = p.clock,
                                                                   .ranking = *ranking,
                                                                   .pulses = *pulses,
                                                                   .loop = *loop,
                                                                   .devices = p.devices,
                                                                   .finish = self,
                                                                   .live = *live,
                                                                   .run = *run});
    auto services = std::make_unique<TickServices>(TickServiceParts{.race = p.race,
                                                                    .texts = p.texts,
                                                                    .ranking = *ranking,
                                                                    .loop = *loop,
                                                                    .ops = *ops,
                                                                    .stacks = *stacks,
                                                                    .output = *output,
                                                                    .screen = *screen,
                                                                    .desk = p.desk});
    auto assign = std::make_unique<StackAssignment>(StackAssignParts{.race = p.race,
                                                                     .boxes = p.boxes,
                                                                     .texts = p.texts,
                                                                     .ranking = *ranking,
                                                                     .pulses = *pulses,
                                                                     .ops = *ops,
                                                                     .loop = *loop,
                                                                     .stacks = *stacks,
                                                                     .desk = p.desk});
    // The fields of TimingCommandParts are references, so the copy the commands keep still names
    // these very objects. TimingCommand is the outside string itself, so a change made to it
    // elsewhere is seen by the commands.
    auto commands = std::make_unique<TimingCommands>(TimingCommandParts{.race = p.race,
                                                                        .boxes = p.boxes,
                                                                        .texts = p.texts,
                                                                        .ranking = *ranking,
                                                                        .pulses = *pulses,
                                                                        .ops = *ops,
                                                                        .gate = *gate,
                                                                        .view = self,
                                                                        .loop = *loop,
                                                                        .output = *output,
                                                                        .run = *run,
                                                                        .screen = *screen,
                                                                        .services = p.services,
                                                                        .TimingCommand = p.TimingCommand});
    // The session's parts extend the pass's, which are named; its own follow
    // them in their order.
    auto session = std::make_unique<TimingSession>(TimingParts{TimingPassParts{.race = p.race,
                                                                               .boxes = p.boxes,
                                                                               .texts = p.texts,
                                                                               .clock = p.clock,
                                                                               .ranking = *ranking,
                                                                               .pulses = *pulses,
                                                                               .loop = *loop,
                                                                               .devices = p.devices,
                                                                               .host = p.host,
                                                                               .finish = *services,
                                                                               .live = *live,
                                                                               .run = *run,
                                                                               .screen = *screen,
                                                                               .commands = *commands,
                                                                               .assign = *assign,
                                                                               .stacks = *stacks,
                                                                               .TimingCommand = p.TimingCommand},
                                                               *gate, p.boards, p.services, *liveRanks});
    // In the order of the declarations (a designator out of it does not
    // compile), so the parts go in the reverse order of their making.
    return Own{.blue = std::move(blue),
               .red = std::move(red),
               .loop = std::move(loop),
               .stacks = std::move(stacks),
               .run = std::move(run),
               .boardLinks = std::move(boardLinks),
               .boardView = std::move(boardView),
               .ranking = std::move(ranking),
               .liveRanks = std::move(liveRanks),
               .live = std::move(live),
               .gate = std::move(gate),
               .ops = std::move(ops),
               .pulses = std::move(pulses),
               .boardSide = std::move(boardSide),
               .driver = std::move(driver),
               .output = std::move(output),
               .screen = std::move(screen),
               .services = std::move(services),
               .assign = std::move(assign),
               .commands = std::move(commands),
               .session = std::move(session)};
}

// Can be called only on a finished core, since it dereferences the parts in own_. The same holds
// for the two functions after it.
ScreenInputParts TimingCore::forScreenInput() {
    const TimingCoreParts& p = parts_;
    Own& o = own_;
    return ScreenInputParts{.race = p.race,
                            .boxes = p.boxes,
                            .texts = p.texts,
                            .TimingCommand = p.TimingCommand,
                            .loop = *o.loop,
                            .session = *o.session,
                            .pulses = *o.pulses,
                            .stacks = *o.stacks,
                            .ops = *o.ops,
                            .run = *o.run,
                            .ranking = *o.ranking};
}

PickListParts TimingCore::forPickLists() {
    const TimingCoreParts& p = parts_;
    Own& o = own_;
    return PickListParts{.race = p.race,
                         .boxes = p.boxes,
                         .texts = p.texts,
                         .TimingCommand = p.TimingCommand,
                         .loop = *o.loop,
                         .pulses = *o.pulses,
                         .ranking = *o.ranking,
                         .stacks = *o.stacks};
}

// The fields are references into the core's parts, so the editor must not outlive the core. DnqBib
// is bound to the live link's own field: a bib written through it changes the link at once,
// without the editor being given the link.
TimingEditParts TimingCore::forEditor() {
    const TimingCoreParts& p = parts_;
    Own& o = own_;
    return TimingEditParts{.race = p.race,
                           .boxes = p.boxes,
                           .texts = p.texts,
                           .clock = p.clock,
                           .devices = p.devices,
                           .desk = p.desk,
                           .loop = *o.loop,
                           .pulses = *o.pulses,
                           .ranking = *o.ranking,
                           .ops = *o.ops,
                           .session = *o.session,
                           .DnqBib = o.live->DnqBib};
}

void TimingCore::writeCategoryHeaders(const std::string& text) {
    own_.session->writeCategoryHeaders(text);
}

void TimingCore::ShowCourseHeaders(const std::string& blueValue, const std::string& redValue) {
    own_.session->showCourseHeaders(blueValue, redValue);
}

int TimingCore::liveCategoryOf(int bib) const {
    return own_.live->liveCategoryOf(bib);
}

void TimingCore::SetLiveCategory(int flag) {
    own_.live->SetLiveCategory(flag);
}

void TimingCore::AddRosterLine(int line, int bib, int category, const RacerRec& racer) {
    own_.live->AddRosterLine(line, bib, category, racer);
}

void TimingCore::AddHeldRosterLine(int line, int bib, int category, const HeldRacerRec& racer) {
    own_.live->AddHeldRosterLine(line, bib, category, racer);
}

void TimingCore::UpdateStandings(int category, int bib) {
    own_.live->UpdateStandings(category, bib);
}

void TimingCore::setLiveChanged() {
    own_.live->setLiveChanged();
}

void TimingCore::LiveFalseStart(int section, int slot) {
    own_.live->LiveFalseStart(section, slot);
}

// The core stores nothing between this call and parallelDns(), so the caller has to keep the
// answer and pass the same one on after the DNS is written.
ParallelDnsAnswer TimingCore::askParallelDns(Course course, int bib) {
    return own_.commands->AskParallelDns(course, bib);
}

// The two counts pass through by reference, so a change the commands make to them lands in the
// caller's own variables.
void TimingCore::parallelDns(Course course, int bib, int& countBlue, int& countRed, const ParallelDnsAnswer& answer) {
    own_.commands->ParallelDns(course, bib, countBlue, countRed, answer);
}

// The driver takes more than the hook supplies, so the three remaining texts go as empty strings.
// The timer port is read from the race settings at each call, so a port changed between two calls
// counts from the next one.
void TimingCore::sendDisplayBoards(int course, const std::string& rowText, const std::string& timeText, int category) {
    own_.driver->SendDisplayBoards(course, rowText, timeText, "", category, "", "", parts_.race.TimerComPort, -1);
}

void TimingCore::saveHeader(Course course) {
    own_.pulses->saveHeader(course);
}

// Any value other than 0 counts as active, so 1 and 2 both give true.
bool TimingCore::timingActive() const {
    return own_.session->TimingActive != 0;
}

bool TimingCore::timerLinkOpen() const {
    return own_.session->timerLinkOpen();
}

void TimingCore::ShowBoardStatus(const std::string& state, const std::string& detail, const std::string& prefix) {
    own_.session->ShowBoardStatus(state, detail, prefix);
}

void TimingCore::refreshFinishSide() {
    own_.services->refreshFinishSide();
}

void TimingCore::runningTimeToBoard(const std::string& bibText, const std::string& timeText, int category) {
    own_.services->runningTimeToBoard(bibText, timeText, category);
}

void TimingCore::runningRacer(Course course, const std::string& bibText, const std::string& timeText) {
    own_.services->runningRacer(course, bibText, timeText);
}

// Overwrites the Blue table inside the ranking with a freshly initialised one, so the ranking
// keeps its table object and only the contents go. Red's finish ranks are left as they are.
void TimingCore::clearRunLines() {
    own_.ranking->finishRanks(Course::Blue) = FinishRankTable{};
}

// Uses only the operator's boxes from parts_ and none of the timing parts. The chosen text comes
// back exactly as pickPulseInBoxes returns it.
std::string TimingCore::pickFromBoxes(const std::vector<std::string>& lines, const std::string& caption,
                                      const std::string& notes) {
    return pickPulseInBoxes(parts_.boxes, lines, caption, notes);
}

}  // namespace vexal

/*
 * Holds the English base words that the lemmatizer's suffix rules must land on. A rule result that
 * is not in this set is dropped, so the list decides which inflections are undone at all. The text
 * is split into a set once, on first use, and only membership is ever asked. A word is found only
 * when its spelling matches a listed entry exactly.
 */
#include "nlp/lexicon.h"

#include "nlp/word_list.h"

namespace zp::nlp {
namespace {

// Left out on purpose, so that common Indonesian words ending in -ing or -s
// are not read as English inflections: bar, band, jar, ant, pen, hen, lad,
// pal, pale, male, dare, lure, rant, tint, tile, prose, even, new.
constexpr std::string_view kBaseWords = R"(
ability access accident account act action activity actor address admin
administration adult advance advantage advice affair age agency agent agreement
aim air airport alarm album alert allowance amount analysis analyst animal
anniversary answer apartment app appeal application appointment approach
approval area argument arm army arrival art article artist assessment
asset assignment assistance assistant association atm attachment attack attempt
attention attorney audience audit author authority auto average award baby back
background badge bag balance ball bank banking bankruptcy base basis basket bath
battery battle beach bean beauty bed bedroom beer beginning behavior behaviour
benefit bike bill billion biology birth birthday bit bitcoin blade block
blockchain blog blood board boat body bone bonus book boot border boss bottle
bottom box boy brain branch brand bread breakfast breath brick bridge broker
brother browser budget bug building bus business button buyer cabinet cable cake
calendar call camera camp campaign campus cancer candidate cap capacity capital
car card care career carpet case cash cat category cause ceiling cell center
centre century certificate chain chair chairman challenge champion chance change
channel chapter character charge charity chart chat check cheek cheque chest
chicken chief child chip choice church cinema circle citizen citizenship city
claim class client clinic clock cloud club coach coast coat code coffee coin
collection college color colour column combination comment commerce commission
committee communication community company comparison competition complaint
component computer concept concern concert condition conference confidence
confirmation conflict connection consequence consideration constant consultant
consumer contact content contest context contract contribution control cookie
copy corner corporation correction cost council count counter country county
couple courage course court cousin cover crash cream credential credit crime
crisis criterion critic crop cross crowd crypto cup currency customer cut cycle
dad damage dance danger data database date daughter day deadline deal dealer
death debate debit debt decade decision declaration deduction deed defense
defence definition degree delay delivery demand department deposit depth deputy
description design desk detail development device diagnosis dictionary
difference dinner direction director dirt disaster discount discussion disease
dish display distance district dividend doctor document dog dollar domain door
dose draft drama drawing dream dress drink driver drop drug duty earning earth
ease east economy edge edition editor education effect efficiency effort egg
election element elevator email e-mail emergency emotion employee employer
employment end enemy energy engine engineer entry environment equipment error
essay estate estimate evening event evidence exam examination example exchange
excitement executive exercise exit experience expense expert expiry explanation
extent eye face facility fact factor factory failure fairy faith fall family fan
farm farmer fashion father fault fax fear feature fee feedback feeling female
field figure file film finance finding fine finger fire firm fish fishing flag
flat flight floor flow flower focus folder food foot football force forest form
format fortune forum foundation frame freedom friend friendship front fruit fuel
fun function fund funding furniture future gain game gap garage garden gas gate
gender generation gift girl glass goal god gold golf goods government governor
grade grandfather grandmother grant grass green ground group growth guard guest
guide guitar gun guy habit hair half hall hand handle hat head health hearing
heart heat height hell help hero highway hill hint history hit hobby holder
holiday home hope horse hospital host hotel hour house household housing husband
iban id idea identification identifier identity illness image impact import
importance impression improvement incident income increase independence index
indication individual industry infant inflation information initiative injury
input inquiry insect inside installment instalment instance institution
instruction instrument insurance intention interaction interest internet
interview introduction investigation investment investor invitation invoice ip
iron island issue item jacket job joint joke journal journey judge judgment
juice jury justice key keyboard kid kind king kitchen knee knife knowledge lab
label labor labour lack lady lake land landlord language laptop law lawyer layer
leader leadership league leaf lease leather leave lecture ledger leg lender
length lesson letter level liability library licence license lie life lift light
limit line link lip list literature loan location lock log login lord loss lot
love machine magazine mail mailbox maintenance majority manager manner map
margin mark market marketing marriage master match mate material math matter
meal meaning measure meat media medicine medium meeting member membership memory
menu merchant message metal method middle midnight milk mind minister minute
mirror mission mistake mix mobile model mom moment money monitor month mood moon
morning mortgage mother motor mountain mouse mouth move movie mud muscle museum
music name nation nationality nature neck need negotiation neighbor neighbour
nephew nerve network news newspaper niece night noise note notice notification
novel number nurse object objective obligation occasion offer office officer
official oil operation operator opinion opportunity option orange order
organisation organization origin outcome output owner package page pain paint
painting pair panel paper parent park parking part participant partner party
passenger passion passport password past patch path patient pattern pause
payment payroll peace penalty pension people percentage performance period
permission permit person personality phase phone photo photograph phrase physics
piano picture pie piece pin pipe pitch pizza place plan plane planet plant plate
platform player pleasure plenty pocket poem poet point police policy politics
pollution pool population port portal position possession possibility post pot
potato pound power practice prayer preference premium preparation presence
present presentation president press pressure price pride priest principal
principle print printer priority prison prisoner privacy prize problem procedure
process produce product production profession professor profile profit program
programme progress project promise promotion proof property proposal protection
provider province public purchase purpose quality quantity quarter queen
question quote race radio rain range rate rating ratio reaction reader reading
reality reason receipt receiver reception recipe record recording recovery
reference refund region register registration regulation relation relationship
release relief religion rent repair replacement reply report reporter
representative reputation request requirement research reservation resident
residence resolution resort resource response responsibility rest restaurant
result retirement return revenue review revolution reward rice right ring risk
river road rock role roof room root route routine row rule run safety salary
sale salt sample sand satisfaction saving scale scan scene schedule scheme
school science score screen script sea search season seat second secret
secretary section sector security seed selection self seller sense sentence
series server service session setting share shareholder shape sheet shelf shift
ship shirt shock shoe shop shopping shot shoulder show side sign signal
signature silver sim singer single sister site situation size skill skin sky
sleep slice slot smartphone smell smile smoke snow society sock software soil
soldier solution son song sort soul sound soup source south space speaker speech
speed spirit sport spot spouse spring square staff stage stair standard star
start state statement station status stay steak step stick stock stomach stone
stop storage store storm story strategy street strength stress string structure
student studio study stuff style subject subscription substance success sugar
suggestion suit summary summer sun supply supplier support surgery surname
surprise surrounding survey swim switch symbol system table tablet tale talent
talk tank target task taste tax tea teacher team technology teen telephone
television temperature tennis term test text thanks theme theory thing thought
threat throat ticket tie time tip title today toe token tomorrow tone tongue
tool tooth top topic total touch tour tourist towel tower town toy track trade
trader traffic train training transaction transfer transport trash travel
treasury treat treatment tree trend trial trick trip trouble truck trust truth
turn tv type uncle union unit university update upload url usage use user
username vacation valuation value variation variety vehicle vendor version video
view village violence visa visit visitor voice volume vote voucher wage wallet
war warning wash waste watch water wave way weakness wealth weather web website
wedding week weekend weight welcome west wheel while wife wifi will win wind
window wine winner winter wish withdrawal witness woman wood word work worker
world worry writer writing yard year youth zip zone
accept achieve acquire activate add adjust admit adopt afford agree allow alter
analyse analyze announce apologize appear apply appoint appreciate approve argue
arise arrange arrest arrive ask assign assist assume attach attend authorize
avoid awake bake ban bear beat become beg begin behave believe belong bend bet
bind bite blame bless blow boil borrow bother bounce bow breathe breed bring
broadcast brush build burn burst buy calculate cancel capture carry catch
celebrate chase cheat choose cite clean clear click climb close collect combine
come commit compare compete complain complete compute concentrate conclude
conduct confirm connect consider consist consult contain continue convert
convince cook cooperate correct cough crawl create creep cry cure decide declare
decline decrease defeat defend define delete deliver deny depend describe
deserve destroy detect determine develop die dig disable disagree disappear
discover discuss dislike dismiss divide donate download drag draw drive drown
dry earn eat edit elect eliminate employ enable encourage engage enhance enjoy
enroll ensure enter escape establish evaluate examine exist expand expect
explain explode explore export express extend fail fasten feed feel fetch fight
fill find finish fit fix flee float fly fold follow forbid forecast forget
forgive forward freeze frighten fry gather get give glance glue go greet grow
guarantee guess hang happen harm hate hear hesitate hide hire hold hunt hurry
hurt identify ignore illustrate imagine implement imply impress improve include
indicate inform inherit insert insist install intend introduce invent invest
invite involve join jump keep kick kill kiss knock know last laugh launch lay
lead lean learn lend let lick like listen live load locate look lose maintain
make manage mean meet melt mention merge migrate miss modify multiply negotiate
nod notify obey observe obtain occur offend omit open operate oppose organise
organize overcome owe own pack participate pass pay perform persuade pick play
pour pray predict prefer prepare prevent proceed promote pronounce protect prove
provide publish pull punish push put qualify quit raise reach react read realize
realise recall receive recognize recommend reduce refer reflect refuse regret
reject relax rely remain remember remind remove renew repeat replace represent
require rescue reset resign resist resolve respond restore retire reveal ride
rise roll rub ruin rush satisfy save see say scream seek seem select sell send
separate serve settle sew shake shall shine shoot shout shut sing sink sit ski
slide slip sneeze solve speak spell spend spill spin split spoil spread stand
stare steal sting stir strike submit succeed suffer suggest suppose surrender
surround survive suspend swallow swear sweep swell swing take tap teach tear
tell tend thank think throw tick tidy tolerate trace translate trap tremble try
understand undo unite unlock upgrade urge validate vanish verify wait wake walk
wander want warn wear weep whisper withdraw wonder wrap write yell
financial social fiscal monetary valid personal private secure digital thru cvv
ssn vat maestro medicare
)";

// The function-local static is initialised once, even when first calls race. The set is allocated
// on the heap and never freed, so it stays usable by callers that run during static destruction.
const WordSet& BaseWords() {
  // MakeWordSet splits the raw text at white space. Hyphenated entries such as "e-mail" stay
  // single words, and the list's line breaks carry no meaning.
  static const WordSet* const kSet = new WordSet(MakeWordSet(kBaseWords));
  return *kSet;
}

}  // namespace

// The test is exact, so callers must strip suffixes and lower-case first, as the lemmatizer does.
// For "caring", the lemmatizer asks for "care", which is listed, and returns it. For "pens", it
// asks for "pen", which is left out of the list on purpose; "pens" has no "es" stem, so no rule
// applies and the word keeps its text.
bool IsKnownBaseWord(std::string_view word) { return BaseWords().count(word) != 0; }

}  // namespace zp::nlp

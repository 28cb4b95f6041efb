// Test data: place names of Indonesia, in lower case, one place a line where
// a name has several words. Provinces, cities and regencies, mountains and
// volcanoes, islands, lakes, rivers and parks; names a product must not take.
#ifndef ZP_TESTS_CORE_SYSTEM_RECOGNIZERS_INDONESIAN_PLACES_H_
#define ZP_TESTS_CORE_SYSTEM_RECOGNIZERS_INDONESIAN_PLACES_H_

#include <string_view>

namespace zp::recognizers::testing {

// The raw string starts and ends with a line break, so splitting on line breaks yields an empty
// first and last line, which readers must skip. Entries are plain ASCII in lower case, with single
// spaces between words. Some places are listed both whole and by a word of their name, as "danau
// toba" and "toba". The project name test requires more than 300 distinct names and words from
// this list, so shrinking it much would make that guard fail.
inline constexpr std::string_view kIndonesianPlaces = R"(
aceh
sumatera utara
sumatera barat
riau
kepulauan riau
jambi
bengkulu
sumatera selatan
kepulauan bangka belitung
lampung
banten
dki jakarta
jawa barat
jawa tengah
di yogyakarta
jawa timur
bali
nusa tenggara barat
nusa tenggara timur
kalimantan barat
kalimantan tengah
kalimantan selatan
kalimantan timur
kalimantan utara
sulawesi utara
gorontalo
sulawesi tengah
sulawesi barat
sulawesi selatan
sulawesi tenggara
maluku
maluku utara
papua
papua barat
papua barat daya
papua tengah
papua pegunungan
papua selatan
jakarta
surabaya
bandung
medan
semarang
makassar
palembang
tangerang
depok
bekasi
bogor
batam
pekanbaru
padang
malang
denpasar
samarinda
balikpapan
banjarmasin
pontianak
manado
kupang
mataram
jayapura
ambon
yogyakarta
jogja
surakarta
solo
cirebon
tasikmalaya
sukabumi
cimahi
serang
cilegon
tegal
pekalongan
magelang
salatiga
kediri
blitar
madiun
probolinggo
pasuruan
mojokerto
batu
bandar lampung
metro
palu
kendari
ternate
tidore
sorong
merauke
banda aceh
sabang
lhokseumawe
langsa
binjai
tebing tinggi
pematangsiantar
sibolga
tanjungbalai
padangsidimpuan
bukittinggi
payakumbuh
solok
sawahlunto
pariaman
dumai
tanjungpinang
lubuklinggau
prabumulih
pagar alam
pangkalpinang
palangka raya
banjarbaru
bontang
tarakan
singkawang
bitung
tomohon
kotamobagu
parepare
palopo
baubau
bima
tual
manokwari
nabire
timika
wamena
purwokerto
kudus
klaten
sleman
bantul
jember
banyuwangi
sidoarjo
gresik
lamongan
tuban
bojonegoro
ngawi
ponorogo
pacitan
trenggalek
tulungagung
lumajang
bondowoso
situbondo
sumenep
pamekasan
sampang
bangkalan
karawang
cikarang
purwakarta
subang
indramayu
majalengka
kuningan
garut
ciamis
pangandaran
sumedang
cianjur
lebak
pandeglang
cilacap
banyumas
purbalingga
banjarnegara
kebumen
purworejo
wonosobo
temanggung
boyolali
sragen
wonogiri
karanganyar
grobogan
blora
rembang
pati
jepara
demak
kendal
batang
pemalang
brebes
kulon progo
gunungkidul
gianyar
tabanan
badung
buleleng
karangasem
klungkung
bangli
jembrana
kuta
ubud
sanur
sumbawa
dompu
ende
maumere
labuan bajo
ruteng
bajawa
atambua
waingapu
sampit
kuala kapuas
ketapang
sintang
tenggarong
sangatta
berau
nunukan
luwuk
poso
tolitoli
mamuju
majene
polewali
bone
gowa
maros
takalar
bulukumba
sinjai
wajo
soppeng
toraja
rantepao
kolaka
raha
tobelo
masohi
saumlaki
fakfak
kaimana
serui
agats
merapi
merbabu
semeru
bromo
kelud
raung
ijen
arjuno
welirang
lawu
slamet
sindoro
sumbing
dieng
papandayan
galunggung
guntur
tangkuban perahu
salak
gede
pangrango
ciremai
krakatau
anak krakatau
sinabung
sibayak
marapi
kerinci
tambora
rinjani
agung
batur
lewotobi
ruang
karangetang
lokon
soputan
dukono
gamalama
jayawijaya
puncak jaya
leuser
kelimutu
jawa
sumatra
kalimantan
borneo
sulawesi
lombok
flores
timor
sumba
alor
rote
komodo
rinca
bangka
belitung
nias
mentawai
siberut
simeulue
weh
bintan
natuna
anambas
madura
bawean
karimunjawa
kepulauan seribu
nusa penida
nusa lembongan
gili trawangan
halmahera
seram
buru
banda
kei
aru
tanimbar
wetar
morotai
biak
yapen
raja ampat
waigeo
misool
salawati
selayar
buton
muna
wakatobi
togean
sangihe
talaud
bunaken
derawan
enggano
lingga
karimun
danau toba
toba
samosir
sentani
singkarak
maninjau
matano
tempe
mahakam
musi
kapuas
barito
citarum
bengawan solo
brantas
ibu kota nusantara
nusantara
borobudur
prambanan
ujung kulon
lorentz
tanjung puting
baluran
alas purwo
meru betiri
way kambas
kutai
lore lindu
)";

}  // namespace zp::recognizers::testing

#endif  // ZP_TESTS_CORE_SYSTEM_RECOGNIZERS_INDONESIAN_PLACES_H_

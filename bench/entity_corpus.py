"""Hand-written texts in Indonesian and English with their named entities, for
measuring entity findings (bench_entities.py). Every text, name, address and
number here is made up.

Each item is (language, text, [(entity_type, surface), ...]) where surface
occurs in text as a whole word (case-sensitive, not inside a longer word). When
it occurs there more than once, the annotation is (entity_type, surface, k):
the k-th such occurrence, counting from 0. `python bench/entity_corpus.py`
checks the annotations and prints the counts.

How the texts are annotated:

- PERSON: the name alone, without a form of address or honorific before it
  (Pak, Bu, Bapak, Ibu, H., Hj., Sdr., Sdri., Kak, Mas, Mbak, Koh, Cici, Tn.,
  Ny., Mr., Mrs., Ms., Sr., Dr., dr., Prof., Ir.) and without degrees after it
  (S.E., S.Pd., M.T., Sp.PD): "Ibu Hj. Siti Aminah" -> "Siti Aminah". A given
  name or a surname alone is a PERSON; first and last name in separate CSV
  columns are two spans. An honorific with no name ("Ibu Hj", "Sdr") is
  nothing; user names and the local parts of e-mail addresses are not PERSON.
- LOCATION: countries, provinces, cities, districts, villages, neighbourhoods
  and named facilities (airports with "Bandara", housing estates with
  "Perumahan"). An administrative word before a name is left out ("Kota
  Bandung" -> "Bandung", "Kelurahan Sukajadi" -> "Sukajadi") unless the name
  is used with it ("Jakarta Selatan", "Jawa Barat"). A street address is the
  street name with its prefix or street word and without house number, RT/RW,
  Km, Kav., Blok or postcode: "Jl. Sudirman", "Jalan Kaliurang", "Gg. Mawar",
  "Baker Street", "Rue de Rivoli"; its city is a span of its own. A person's
  name inside a street name ("Jl. Dr. Sutomo", "Jl. Gatot Subroto") belongs to
  the street and is no PERSON. "ibu kota" / "capital" is no entity unless
  it is part of a name ("Ibu Kota Nusantara").
- DATE_TIME: calendar dates, years, months, weekdays and clock times that
  point at a time: "5 Juni 1990", "Senin, 4 Maret 2024" (a weekday with its
  date is one span), "Desember", "Senin", "2015", "09.00 WIB", "10:30 am",
  "01.00–04.00 WIB" (a range is one span). A date and a clock time are separate
  spans; "tanggal", "pukul", "jam", "hari", "on", "at" stay outside. Relative
  expressions (besok, bulan ini, next week), durations (1x24 jam, two
  business days) and ages are not annotated.
- NRP: nationalities, ethnic groups, religions and political groups:
  "Katolik", "Islam", "Tionghoa", "Jawa" in "suku Jawa", "British",
  "Korean American", and "Indonesia" as the value of a nationality field.
- ORGANIZATION: every organisation named ("PT Maju Bersama", "Toko
  Sejahtera", "Bank Nusantara", "Dukcapil"). It is reported apart and left
  out of the averages: "PT ..."/"CV ..." names come from another recognizer.
"""

from __future__ import annotations

import re
import sys

sys.dont_write_bytecode = True  # keep bench/ free of __pycache__

PER, LOC, DT, NRP, ORG = "PERSON", "LOCATION", "DATE_TIME", "NRP", "ORGANIZATION"
# Types the averages are taken over, and the pair looked at most closely.
EVALUATED_TYPES = (PER, LOC, DT, NRP)
PERSON_LOCATION = (PER, LOC)
# Annotated and reported, but outside the averages.
REPORTED_TYPES = EVALUATED_TYPES + (ORG,)
LANGUAGES = ("id", "en")

_ITEMS = [
    # ---- Indonesian: support chats --------------------------------------
    ("id", "Halo kak, terima kasih sudah menghubungi kami.", []),
    ("id", "Selamat pagi, dengan Rina dari layanan pelanggan, ada yang bisa dibantu?",
     [(PER, "Rina")]),
    ("id", "Pak Joko, paket Bapak sudah sampai di gudang Surabaya dan akan dikirim besok.",
     [(PER, "Joko"), (LOC, "Surabaya")]),
    ("id", "Bu Ani minta jadwal ulang pemasangan ke hari Senin, 4 Maret 2024.",
     [(PER, "Ani"), (DT, "Senin, 4 Maret 2024")]),
    ("id", "Terima kasih Mbak Dewi, datanya sudah kami terima.",
     [(PER, "Dewi")]),
    ("id", "Mas Bayu, kurirnya sudah di depan rumah, nomornya 0813-2211-4455 ya.",
     [(PER, "Bayu")]),
    ("id", "Kak Rina, untuk pengembalian dana silakan kirim foto KTP ke email cs@tokoku.id.",
     [(PER, "Rina")]),
    ("id", "Sdr. Andi diminta datang ke kantor cabang Medan pada 15 Januari 2024 pukul 09.00 WIB.",
     [(PER, "Andi"), (LOC, "Medan"), (DT, "15 Januari 2024"), (DT, "09.00 WIB")]),
    ("id", "Ibu Hj. Siti Aminah menanyakan status klaim asuransi atas nama suaminya, "
           "Bapak H. Ahmad Fauzi.",
     [(PER, "Siti Aminah"), (PER, "Ahmad Fauzi")]),
    ("id", "Bapak Rahmat Hidayat tinggal di Jl. Sudirman No. 12, Bandung.",
     [(PER, "Rahmat Hidayat"), (LOC, "Jl. Sudirman"), (LOC, "Bandung")]),
    ("id", "Terima kasih atas kesabarannya, Pak.", []),
    ("id", "Mohon maaf Bu, untuk NIK dan Nomor KK harus sesuai dengan data Dukcapil.",
     [(ORG, "Dukcapil")]),
    ("id", "Ibu Hj, mohon lengkapi nama lengkap pada formulir.", []),
    ("id", "Sdr, silakan tanda tangan di kolom yang tersedia.", []),
    ("id", "Saya Rudi Hermawan, mau tanya cicilan motor saya di cabang Makassar.",
     [(PER, "Rudi Hermawan"), (LOC, "Makassar")]),
    ("id", "Terima kasih, Bu Sri. Pesanan Ibu akan dikirim dari gudang Cikarang.",
     [(PER, "Sri"), (LOC, "Cikarang")]),
    ("id", "Kak, ukuran L masih ada? Kirim ke Balikpapan bisa?",
     [(LOC, "Balikpapan")]),
    ("id", "Mohon konfirmasi: apakah Bapak Yusuf Maulana masih tinggal di Bogor?",
     [(PER, "Yusuf Maulana"), (LOC, "Bogor")]),
    ("id", "Mas, saya sudah transfer ya, atas nama Dian Pratiwi.",
     [(PER, "Dian Pratiwi")]),
    ("id", "Halo Kak Putri! Pesanan kamu sudah dikemas dan siap dikirim hari ini.",
     [(PER, "Putri")]),
    ("id", "Selamat malam, dengan Bapak siapa saya berbicara?", []),
    ("id", "Halo, saya Mbak Sari dari Jogja, mau tanya ongkir ke Makassar berapa ya?",
     [(PER, "Sari"), (LOC, "Jogja"), (LOC, "Makassar")]),
    ("id", "Selamat ulang tahun, Kak Anisa! Dapatkan voucher diskon 20% khusus bulan ini.",
     [(PER, "Anisa")]),
    ("id", "Teknisi kami akan datang ke rumah Bapak pada Selasa, 12 Maret.",
     [(DT, "Selasa, 12 Maret")]),
    ("id", "Ini dengan Bu Dewi Anggraini ya? Saya dari kantor pos Cimahi.",
     [(PER, "Dewi Anggraini"), (LOC, "Cimahi")]),
    ("id", "Mohon maaf, Bapak Teguh. Nomor yang Anda masukkan tidak terdaftar.",
     [(PER, "Teguh")]),
    ("id", "Terima kasih, Dr. Bambang. Hasil lab akan kami kirim ke email dokter.",
     [(PER, "Bambang")]),
    ("id", "Selamat siang Ibu Yuliana, kartu kredit Ibu sudah kami blokir sesuai permintaan.",
     [(PER, "Yuliana")]),
    ("id", "Pemilik toko, Koh Ahong, bilang barangnya dikirim dari Glodok.",
     [(PER, "Ahong"), (LOC, "Glodok")]),
    ("id", "Cici Melinda minta invoice dikirim ke kantornya di Kelapa Gading.",
     [(PER, "Melinda"), (LOC, "Kelapa Gading")]),
    ("id", "Selamat pagi, Pak Wayan. Kamar Bapak di Ubud sudah siap untuk tanggal 5–8 Juli.",
     [(PER, "Wayan"), (LOC, "Ubud"), (DT, "5–8 Juli")]),
    ("id", "Info lebih lanjut hub. Andre 0812 7788 9900 atau Rina 0857 1100 2233.",
     [(PER, "Andre"), (PER, "Rina")]),
    ("id", "Salam,\nYulia\n0813-5555-1212", [(PER, "Yulia")]),
    ("id", "Tolong dicek, Sdr. Bagus Wicaksono belum absen sejak 2 Januari.",
     [(PER, "Bagus Wicaksono"), (DT, "2 Januari")]),
    ("id", "Kontak darurat: Ibu Lestari (istri) 0812-9988-7766",
     [(PER, "Lestari")]),
    ("id", "Tn. Hendra dan Ny. Lestari akan check-in di hotel kami di Denpasar "
           "tanggal 2 Agustus 2024.",
     [(PER, "Hendra"), (PER, "Lestari"), (LOC, "Denpasar"), (DT, "2 Agustus 2024")]),
    ("id", "Selamat sore Sdri. Kartini, dokumen Anda sudah kami terima lengkap.",
     [(PER, "Kartini")]),
    # ---- Indonesian: lower-case chat ------------------------------------
    ("id", "halo min, saya budi dari bekasi, paket saya belum sampai",
     [(PER, "budi"), (LOC, "bekasi")]),
    ("id", "kak paketnya atas nama dewi lestari ya, alamat jl. merdeka no 8 malang",
     [(PER, "dewi lestari"), (LOC, "jl. merdeka"), (LOC, "malang")]),
    ("id", "pesanan a.n. rahmat hidayat, no hp 081298765432, kirim ke jl kaliurang km 7 sleman",
     [(PER, "rahmat hidayat"), (LOC, "jl kaliurang"), (LOC, "sleman")]),
    ("id", "aku udah di depan minimarket jalan kaliurang ya kak",
     [(LOC, "jalan kaliurang")]),
    ("id", "min kok blm dikirim2 sih, udh 3 hari nih", []),
    ("id", "oke kak makasih ya, nanti aku kabarin lagi", []),
    ("id", "sy andi mau komplain, barang yg dtg rusak. sy di pekanbaru",
     [(PER, "andi"), (LOC, "pekanbaru")]),
    # ---- Indonesian: forms ----------------------------------------------
    ("id", "Nama: Budi Santoso\nAlamat: Jalan Kaliurang Km 5, Sleman, Yogyakarta\n"
           "No. HP: 0812-3456-7890",
     [(PER, "Budi Santoso"), (LOC, "Jalan Kaliurang"), (LOC, "Sleman"), (LOC, "Yogyakarta")]),
    ("id", "Nama Lengkap: Siti Rahmawati\nNIK: 3273014506900002\n"
           "Tempat/Tgl Lahir: Bandung, 5 Juni 1990\nAgama: Islam",
     [(PER, "Siti Rahmawati"), (LOC, "Bandung"), (DT, "5 Juni 1990"), (NRP, "Islam")]),
    ("id", "Username: rahmat.h\nPassword: ******\nNomor Pelanggan: 7712003", []),
    ("id", "Form pendaftaran\nNama: Yohanes Simanjuntak\nAgama: Kristen Protestan\n"
           "Kewarganegaraan: Indonesia\nKota: Medan",
     [(PER, "Yohanes Simanjuntak"), (NRP, "Kristen Protestan"), (NRP, "Indonesia"),
      (LOC, "Medan")]),
    ("id", "NIK: 3174092301850001\nNama: Hendra Kurniawan\nJenis Kelamin: Laki-laki\n"
           "Alamat: Jl. Pemuda No. 88 RT 03/RW 05, Semarang\nAgama: Buddha",
     [(PER, "Hendra Kurniawan"), (LOC, "Jl. Pemuda"), (LOC, "Semarang"), (NRP, "Buddha")]),
    ("id", "Reservasi Restoran\nTanggal: Jumat, 22 Desember 2023\nJam: 19.30\n"
           "Atas nama: Kevin Tanoto\nJumlah tamu: 4",
     [(DT, "Jumat, 22 Desember 2023"), (DT, "19.30"), (PER, "Kevin Tanoto")]),
    ("id", "Dokter: dr. Andreas Susanto, Sp.PD\nPasien: Ny. Kartika Sari\n"
           "Tanggal periksa: 18-04-2024",
     [(PER, "Andreas Susanto"), (PER, "Kartika Sari"), (DT, "18-04-2024")]),
    ("id", "Status: Terkirim\nKurir: Joko Susilo\nPenerima: Bu Ratna (tetangga)\nWaktu: 14:25",
     [(PER, "Joko Susilo"), (PER, "Ratna"), (DT, "14:25")]),
    ("id", "Nama ibu kandung: Sumarni\nNama ayah: Sugeng Riyadi",
     [(PER, "Sumarni"), (PER, "Sugeng Riyadi")]),
    ("id", "Tanggal lahir: 12 Oktober 1978\nTempat lahir: Surakarta\nGolongan darah: O",
     [(DT, "12 Oktober 1978"), (LOC, "Surakarta")]),
    ("id", "Pemesan: Ahmad\nTujuan: Surabaya – Malang\nBerangkat: Jumat 08.15",
     [(PER, "Ahmad"), (LOC, "Surabaya"), (LOC, "Malang"), (DT, "Jumat"), (DT, "08.15")]),
    ("id", "Pengaduan #9912\nPelapor: Kak Nadia\n"
           "Isi: Pesanan dari Toko Makmur Jaya belum diterima sejak Rabu.",
     [(PER, "Nadia"), (ORG, "Toko Makmur Jaya"), (DT, "Rabu")]),
    ("id", "Muhammad Rizky Pratama\nJl. Veteran No. 2\nMalang 65145\nTelp. 0341-556677",
     [(PER, "Muhammad Rizky Pratama"), (LOC, "Jl. Veteran"), (LOC, "Malang")]),
    ("id", "Nomor Rekening: 1234567890\nNama Pemilik: Eko Prasetyo\n"
           "Bank: Bank Nusantara cabang Solo",
     [(PER, "Eko Prasetyo"), (ORG, "Bank Nusantara"), (LOC, "Solo")]),
    ("id", "Alamat Email: fitri.h@contoh.co.id\nNomor HP: 0857-2233-4455\nKode Pos: 40115", []),
    ("id", "Nama Ibu: Hj. Rohimah\nPekerjaan: Wiraswasta\nAlamat: Jl. Ahmad Yani No. 5, Cirebon",
     [(PER, "Rohimah"), (LOC, "Jl. Ahmad Yani"), (LOC, "Cirebon")]),
    # ---- Indonesian: CSV and pipe-separated rows ------------------------
    ("id", "nama,kota,telepon\nBudi Santoso,Bandung,081234567890\n"
           "Siti Rahmawati,Surabaya,085711223344",
     [(PER, "Budi Santoso"), (LOC, "Bandung"), (PER, "Siti Rahmawati"), (LOC, "Surabaya")]),
    ("id", "Budi Santoso|Bandung|0812-3456-7890|budi.santoso@gmail.com",
     [(PER, "Budi Santoso"), (LOC, "Bandung")]),
    ("id", "id;nama;alamat;kota\n101;Agus Wijaya;Jl. Diponegoro 15;Denpasar\n"
           "102;Putu Ayu Lestari;Jl. Raya Ubud 3;Gianyar",
     [(PER, "Agus Wijaya"), (LOC, "Jl. Diponegoro"), (LOC, "Denpasar"),
      (PER, "Putu Ayu Lestari"), (LOC, "Jl. Raya Ubud"), (LOC, "Gianyar")]),
    ("id", "Rina Marlina|Cirebon|rina.m@contoh.id|14-02-1992|Islam",
     [(PER, "Rina Marlina"), (LOC, "Cirebon"), (DT, "14-02-1992"), (NRP, "Islam")]),
    ("id", "No|Nama|Kota|Tgl Daftar\n1|Fajar Nugraha|Tasikmalaya|03/01/2024\n"
           "2|Lia Kusuma|Garut|04/01/2024",
     [(PER, "Fajar Nugraha"), (LOC, "Tasikmalaya"), (DT, "03/01/2024"),
      (PER, "Lia Kusuma"), (LOC, "Garut"), (DT, "04/01/2024")]),
    ("id", "Nama,NIK,Alamat\nDimas Saputra,3201120505950003,\"Jl. Merdeka No. 1, Bogor\"",
     [(PER, "Dimas Saputra"), (LOC, "Jl. Merdeka"), (LOC, "Bogor")]),
    ("id", "Tan Mei Ling|Pontianak|0811-567-890|Buddha",
     [(PER, "Tan Mei Ling"), (LOC, "Pontianak"), (NRP, "Buddha")]),
    # ---- Indonesian: CRM notes and addresses ----------------------------
    ("id", "Catatan CRM 12/03/2024: Pak Agus Setiawan (Depok) komplain tagihan ganda. "
           "Eskalasi ke tim billing.",
     [(DT, "12/03/2024"), (PER, "Agus Setiawan"), (LOC, "Depok")]),
    ("id", "Kirim ke Jl. Dr. Sutomo No. 45, Surabaya, a.n. Hendra Wijaya.",
     [(LOC, "Jl. Dr. Sutomo"), (LOC, "Surabaya"), (PER, "Hendra Wijaya")]),
    ("id", "Pengirim: Wahyu Nugroho, Jl. Gatot Subroto Kav. 21, Jakarta\n"
           "Penerima: Fitri Handayani, Jl. Malioboro No. 3, Yogyakarta",
     [(PER, "Wahyu Nugroho"), (LOC, "Jl. Gatot Subroto"), (LOC, "Jakarta"),
      (PER, "Fitri Handayani"), (LOC, "Jl. Malioboro"), (LOC, "Yogyakarta")]),
    ("id", "Nomor tiket #44821 – pelapor: Indah Permatasari (indah.permata@yahoo.co.id, "
           "0857-1234-9876), lokasi Palembang.",
     [(PER, "Indah Permatasari"), (LOC, "Palembang")]),
    ("id", "Anda dapat mengambil kartu di kantor pusat kami di Jl. Jenderal Sudirman "
           "Kav. 52-53, Jakarta Selatan.",
     [(LOC, "Jl. Jenderal Sudirman"), (LOC, "Jakarta Selatan")]),
    ("id", "Mbak, saya mau ganti alamat pengiriman ke Gg. Mawar No. 7, Kelurahan Sukajadi, "
           "Kota Bandung.",
     [(LOC, "Gg. Mawar"), (LOC, "Sukajadi"), (LOC, "Bandung")]),
    ("id", "Nasabah Lim Wei Sheng mengajukan penutupan rekening di cabang Pontianak "
           "pada 30 November 2023.",
     [(PER, "Lim Wei Sheng"), (LOC, "Pontianak"), (DT, "30 November 2023")]),
    ("id", "Sdri. Tan Mei Ling, S.E. tercatat sebagai pemilik rekening sejak 2015.",
     [(PER, "Tan Mei Ling"), (DT, "2015")]),
    ("id", "Pak Bambang Susilo dari Klaten sudah transfer DP tanggal 1 Februari.",
     [(PER, "Bambang Susilo"), (LOC, "Klaten"), (DT, "1 Februari")]),
    ("id", "Pelanggan VIP: Ir. Sutrisno Hadi, M.T. (Purwokerto), member sejak Maret 2019.",
     [(PER, "Sutrisno Hadi"), (LOC, "Purwokerto"), (DT, "Maret 2019")]),
    ("id", "Alamat lama: Jl. Ahmad Yani No. 10, Pekanbaru. "
           "Alamat baru: Perumahan Griya Asri Blok C2, Batam.",
     [(LOC, "Jl. Ahmad Yani"), (LOC, "Pekanbaru"), (LOC, "Perumahan Griya Asri"),
      (LOC, "Batam")]),
    ("id", "Tn. Robert Tanjung berdomisili di Balige, Sumatera Utara, sejak 2010.",
     [(PER, "Robert Tanjung"), (LOC, "Balige"), (LOC, "Sumatera Utara"), (DT, "2010")]),
    ("id", "Pelanggan a.n. Dimas Prasetyo, suku Jawa, beragama Katolik, domisili Semarang.",
     [(PER, "Dimas Prasetyo"), (NRP, "Jawa"), (NRP, "Katolik"), (LOC, "Semarang")]),
    ("id", "Ibu Siti Maryam, S.Pd. lahir di Padang, 17 Agustus 1985.",
     [(PER, "Siti Maryam"), (LOC, "Padang"), (DT, "17 Agustus 1985")]),
    ("id", "Peserta umroh: H. Abdul Rahman, Hj. Nurhayati, dan Sdr. Fajar Ramadhan, "
           "berangkat dari Bandara Juanda 10 Oktober 2024.",
     [(PER, "Abdul Rahman"), (PER, "Nurhayati"), (PER, "Fajar Ramadhan"),
      (LOC, "Bandara Juanda"), (DT, "10 Oktober 2024")]),
    ("id", "PT Maju Bersama (Jakarta) menunjuk Bapak Irfan Maulana sebagai PIC "
           "sejak 1 April 2024.",
     [(ORG, "PT Maju Bersama"), (LOC, "Jakarta"), (PER, "Irfan Maulana"),
      (DT, "1 April 2024")]),
    ("id", "Ketua RT: Pak Darmawan; Sekretaris: Bu Yuni; Bendahara: Mas Eko.",
     [(PER, "Darmawan"), (PER, "Yuni"), (PER, "Eko")]),
    ("id", "Pak RT Slamet minta warga kumpul di balai desa Sukamaju hari Minggu.",
     [(PER, "Slamet"), (LOC, "Sukamaju"), (DT, "Minggu")]),
    ("id", "Ibu Maria Ulfa dari Kupang minta kamar hotel yang dekat gereja Katolik.",
     [(PER, "Maria Ulfa"), (LOC, "Kupang"), (NRP, "Katolik")]),
    ("id", "Warga keturunan Tionghoa dan Arab di Surabaya ikut kegiatan bakti sosial.",
     [(NRP, "Tionghoa"), (NRP, "Arab"), (LOC, "Surabaya")]),
    ("id", "Calon karyawan berasal dari suku Sunda dan beragama Islam.",
     [(NRP, "Sunda"), (NRP, "Islam")]),
    ("id", "Pasien beragama Hindu, berasal dari Bali, dirujuk ke rumah sakit di Denpasar.",
     [(NRP, "Hindu"), (LOC, "Bali"), (LOC, "Denpasar")]),
    ("id", "Terima kasih telah berbelanja di Toko Sejahtera, Bandung. "
           "Barang yang sudah dibeli tidak dapat dikembalikan.",
     [(ORG, "Toko Sejahtera"), (LOC, "Bandung")]),
    ("id", "CV Sinar Abadi di Sidoarjo mengirim penawaran harga kepada Bu Ningsih "
           "pada 8 Mei 2024.",
     [(ORG, "CV Sinar Abadi"), (LOC, "Sidoarjo"), (PER, "Ningsih"), (DT, "8 Mei 2024")]),
    ("id", "Kakak saya, Hartono Gunawan, pindah dari Surabaya ke Singapura tahun 2019.",
     [(PER, "Hartono Gunawan"), (LOC, "Surabaya"), (LOC, "Singapura"), (DT, "2019")]),
    ("id", "Pak Oei Tjeng Hwa minta laporan stok gudang Semarang dikirim tiap Jumat.",
     [(PER, "Oei Tjeng Hwa"), (LOC, "Semarang"), (DT, "Jumat")]),
    # ---- Indonesian: e-mails ---------------------------------------------
    ("id", "Kepada Yth. Bapak Gunawan Wibisono\nDi tempat\n\nDengan hormat, bersama ini kami "
           "sampaikan bahwa pengajuan kredit Bapak telah disetujui pada 3 Mei 2024.\n\n"
           "Hormat kami,\nRatna Sari\nBagian Kredit",
     [(PER, "Gunawan Wibisono"), (DT, "3 Mei 2024"), (PER, "Ratna Sari")]),
    ("id", "Selamat siang, saya Dewi dari HRD. Mohon Bapak Arif Rahman hadir untuk wawancara "
           "pada Kamis, 7 Maret 2024 pukul 13.00 di kantor Bekasi.",
     [(PER, "Dewi"), (PER, "Arif Rahman"), (DT, "Kamis, 7 Maret 2024"), (DT, "13.00"),
      (LOC, "Bekasi")]),
    ("id", "Dear Bu Wulan, invoice bulan Januari sudah kami kirim ke email Ibu.",
     [(PER, "Wulan"), (DT, "Januari")]),
    ("id", "Subjek: Konfirmasi Pembayaran\n\nHalo Tim Keuangan,\nSaya Yosef Manurung dari "
           "Medan sudah membayar tagihan pada 28 Februari 2024.\n\nSalam,\nYosef",
     [(PER, "Yosef Manurung"), (LOC, "Medan"), (DT, "28 Februari 2024"), (PER, "Yosef", 1)]),
    ("id", "Kepada Sdr. Andi Wijaya,\n\nTerima kasih atas lamaran Anda. Kami mengundang Anda "
           "untuk tes tertulis di kantor kami di Surabaya.\n\nSalam hangat,\nTim Rekrutmen",
     [(PER, "Andi Wijaya"), (LOC, "Surabaya")]),
    # ---- Indonesian: greetings, field words, pronouns, no entity ---------
    ("id", "Selamat Datang di aplikasi kami. Silakan masukkan Nomor HP dan Kode OTP Anda.", []),
    ("id", "Kami sudah mengirimkan kode verifikasi ke nomor Anda. "
           "Mohon tidak membagikannya kepada siapa pun.", []),
    ("id", "Halo, Selamat Datang di Layanan Pelanggan. Ketik MENU untuk melihat pilihan.", []),
    ("id", "Kami mohon maaf atas ketidaknyamanan ini. "
           "Tim kami sedang menangani masalah tersebut.", []),
    ("id", "Username Anda adalah andi_wijaya88 dan kata sandi sementara dikirim lewat SMS.", []),
    ("id", "Kami akan menghubungi Anda kembali dalam 1x24 jam.", []),
    ("id", "Anda belum melakukan verifikasi data. Silakan login kembali.", []),
    ("id", "Nomor Induk Kependudukan (NIK) Anda tidak valid.", []),
    ("id", "Selamat pagi! Terima kasih sudah menunggu, ada lagi yang bisa kami bantu?", []),
    ("id", "Terima Kasih Atas Pesanan Anda", []),
    # ---- Indonesian: weekdays, months, capital city ---------------------
    ("id", "Tagihan bulan Desember sudah terbit dan jatuh tempo pada 20 Desember 2023.",
     [(DT, "Desember", 0), (DT, "20 Desember 2023")]),
    ("id", "Jadwal kunjungan teknisi: Senin atau Selasa, antara 10.00 dan 12.00.",
     [(DT, "Senin"), (DT, "Selasa"), (DT, "10.00"), (DT, "12.00")]),
    ("id", "Senin depan kantor tutup karena libur nasional.", [(DT, "Senin")]),
    ("id", "Desember nanti kami ada promo akhir tahun untuk semua pelanggan.",
     [(DT, "Desember")]),
    ("id", "Bapak/Ibu yang terhormat, layanan akan dihentikan sementara pada Minggu "
           "pukul 01.00–04.00 WIB.",
     [(DT, "Minggu"), (DT, "01.00–04.00 WIB")]),
    ("id", "Selamat pagi Bapak/Ibu, kami informasikan gangguan jaringan di wilayah "
           "Jakarta Selatan pada Sabtu, 9 Maret 2024.",
     [(LOC, "Jakarta Selatan"), (DT, "Sabtu, 9 Maret 2024")]),
    ("id", "Jadwal piket: Senin – Andi, Selasa – Budi, Rabu – Citra.",
     [(DT, "Senin"), (PER, "Andi"), (DT, "Selasa"), (PER, "Budi"), (DT, "Rabu"),
      (PER, "Citra")]),
    ("id", "Ibu kota provinsi Jawa Barat adalah Bandung, bukan Bogor.",
     [(LOC, "Jawa Barat"), (LOC, "Bandung"), (LOC, "Bogor")]),
    ("id", "Pelanggan pindah ke ibu kota baru di Kalimantan Timur bulan lalu.",
     [(LOC, "Kalimantan Timur")]),
    ("id", "Ibu Kota Nusantara dibangun di Kalimantan Timur sejak 2022.",
     [(LOC, "Ibu Kota Nusantara"), (LOC, "Kalimantan Timur"), (DT, "2022")]),

    # ---- English: support chats ------------------------------------------
    ("en", "Hi, this is Sarah from customer support. How can I help you?",
     [(PER, "Sarah")]),
    ("en", "Mr. John Smith called about his refund; he lives at 221 Baker Street, London.",
     [(PER, "John Smith"), (LOC, "Baker Street"), (LOC, "London")]),
    ("en", "Dr. Sarah Lee will see you on Tuesday, March 5, 2024 at 10:30 am.",
     [(PER, "Sarah Lee"), (DT, "Tuesday, March 5, 2024"), (DT, "10:30 am")]),
    ("en", "Thank you for contacting us. We will get back to you within two business days.", []),
    ("en", "Customer David Miller (Canadian) requested a callback before Friday.",
     [(PER, "David Miller"), (NRP, "Canadian"), (DT, "Friday")]),
    ("en", "Welcome back! Your password was changed successfully.", []),
    ("en", "Hello, Good Morning! Please confirm your Order Number before we proceed.", []),
    ("en", "Our office in Singapore will be closed on December 25.",
     [(LOC, "Singapore"), (DT, "December 25")]),
    ("en", "The meeting with Tom and Rachel is scheduled for 3 pm on Monday.",
     [(PER, "Tom"), (PER, "Rachel"), (DT, "3 pm"), (DT, "Monday")]),
    ("en", "Thanks, Jessica! I'll send the documents by Wednesday.",
     [(PER, "Jessica"), (DT, "Wednesday")]),
    ("en", "Please call me back, my number is 07700 900123. – Hannah",
     [(PER, "Hannah")]),
    ("en", "Hi Mike, thanks for the quick reply!", [(PER, "Mike")]),
    ("en", "Hello and welcome! Thank you for choosing us.", []),
    ("en", "Just a reminder to update the app to the latest version.", []),
    ("en", "Thank you, Sir. Your complaint has been recorded.", []),
    ("en", "Dear Customer, thank you for your patience while we fix the issue.", []),
    ("en", "Good afternoon! Your Account Number and PIN must never be shared.", []),
    ("en", "Please reset my password. Thanks, Anna", [(PER, "Anna")]),
    ("en", "Hi there, I'm Daniel. My wife Grace and I are flying to Bali next week.",
     [(PER, "Daniel"), (PER, "Grace"), (LOC, "Bali")]),
    ("en", "Hi Budi, your order from our Bandung warehouse will arrive on Friday.",
     [(PER, "Budi"), (LOC, "Bandung"), (DT, "Friday")]),
    ("en", "Thank you, Mrs. Kowalski. Your card ending in 4421 has been blocked.",
     [(PER, "Kowalski")]),
    ("en", "Sure, Ms. Rahmawati, I have updated the delivery address for you.",
     [(PER, "Rahmawati")]),
    # ---- English: lower-case chat ---------------------------------------
    ("en", "hey its james from leeds, my parcel never arrived",
     [(PER, "james"), (LOC, "leeds")]),
    ("en", "hi, can u check order for emma watson? shipping to glasgow",
     [(PER, "emma watson"), (LOC, "glasgow")]),
    ("en", "ok thanks, will wait for the courier", []),
    # ---- English: forms ---------------------------------------------------
    ("en", "Name: Emily Johnson\nAddress: 42 Elm Street, Springfield\nPhone: (555) 013-2234\n"
           "Email: emily.j@example.com",
     [(PER, "Emily Johnson"), (LOC, "Elm Street"), (LOC, "Springfield")]),
    ("en", "Username: jdoe42\nAccount Number: 55019920\nStatus: Active", []),
    ("en", "Patient: Mr. George Harris\nDOB: 23 May 1960\nGP: Dr. Patel",
     [(PER, "George Harris"), (DT, "23 May 1960"), (PER, "Patel")]),
    ("en", "Full Name: Olumide Adeyemi\nNationality: Nigerian\nCity: Abuja\n"
           "Date of Birth: 11/07/1983",
     [(PER, "Olumide Adeyemi"), (NRP, "Nigerian"), (LOC, "Abuja"), (DT, "11/07/1983")]),
    ("en", "Delivery address: Flat 3, 12 Queen Street, Edinburgh EH2 1JX",
     [(LOC, "Queen Street"), (LOC, "Edinburgh")]),
    ("en", "Reminder: Your subscription renews on 01/09/2024.", [(DT, "01/09/2024")]),
    ("en", "Shipping label: Noah Williams, 8 Rue de Rivoli, Paris, France",
     [(PER, "Noah Williams"), (LOC, "Rue de Rivoli"), (LOC, "Paris"), (LOC, "France")]),
    ("en", "Order #5512 shipped to 77 Sunset Boulevard, Los Angeles, CA 90028.",
     [(LOC, "Sunset Boulevard"), (LOC, "Los Angeles"), (LOC, "CA")]),
    # ---- English: CSV and pipe-separated rows ---------------------------
    ("en", "first_name,last_name,city\nMichael,Brown,Manchester\nAisha,Khan,Birmingham",
     [(PER, "Michael"), (PER, "Brown"), (LOC, "Manchester"), (PER, "Aisha"), (PER, "Khan"),
      (LOC, "Birmingham")]),
    ("en", "Mrs. Linda Chen|Vancouver|604-555-0199|linda.chen@example.org",
     [(PER, "Linda Chen"), (LOC, "Vancouver")]),
    ("en", "Account holder: Wei Zhang | Hong Kong | wei.zhang@example.hk | +852 5555 0101",
     [(PER, "Wei Zhang"), (LOC, "Hong Kong")]),
    ("en", "name,email,city\nLucy Adams,lucy.adams@example.com,Bristol\n"
           "Tom Baker,tom.b@example.com,Cardiff",
     [(PER, "Lucy Adams"), (LOC, "Bristol"), (PER, "Tom Baker"), (LOC, "Cardiff")]),
    ("en", "Contact: Sophie Martin, sophie.martin@example.fr, +33 1 23 45 67 89, Paris",
     [(PER, "Sophie Martin"), (LOC, "Paris")]),
    ("en", "id|customer|country|signup\n17|Lars Johansson|Sweden|2023-11-02\n"
           "18|Ana Souza|Brazil|2023-11-05",
     [(PER, "Lars Johansson"), (LOC, "Sweden"), (DT, "2023-11-02"), (PER, "Ana Souza"),
      (LOC, "Brazil"), (DT, "2023-11-05")]),
    # ---- English: CRM notes and e-mails ----------------------------------
    ("en", "Ticket 3391: Kevin O'Brien reports that the app crashes on login. "
           "Location: Dublin, Ireland.",
     [(PER, "Kevin O'Brien"), (LOC, "Dublin"), (LOC, "Ireland")]),
    ("en", "Please ship to Anna Müller, Hauptstraße 5, Berlin, Germany.",
     [(PER, "Anna Müller"), (LOC, "Hauptstraße"), (LOC, "Berlin"), (LOC, "Germany")]),
    ("en", "Note: caller said she is Muslim and asked for a halal meal option on the flight "
           "to Jakarta.",
     [(NRP, "Muslim"), (LOC, "Jakarta")]),
    ("en", "From: Mark Davis <mark.davis@example.com>\nTo: Support\nSubject: Refund for order "
           "7781\n\nHi team, I was charged twice on 14 February 2024.\n\nRegards,\nMark",
     [(PER, "Mark Davis"), (DT, "14 February 2024"), (PER, "Mark", 1)]),
    ("en", "Dear Mr. Thompson, your appointment at our Boston clinic has been moved to 9 April.",
     [(PER, "Thompson"), (LOC, "Boston"), (DT, "9 April")]),
    ("en", "Agent note: spoke with Robert Wilson re: overdue invoice, promised payment "
           "by June 30.",
     [(PER, "Robert Wilson"), (DT, "June 30")]),
    ("en", "Kind regards,\nOliver Bennett\nAccount Manager", [(PER, "Oliver Bennett")]),
    ("en", "Welcome to the team, Dr. Ahmed Hassan! Your first day is Monday, 1 July.",
     [(PER, "Ahmed Hassan"), (DT, "Monday, 1 July")]),
    ("en", "Ms. Nguyen Thi Lan flew from Hanoi to Sydney on 8 March 2023.",
     [(PER, "Nguyen Thi Lan"), (LOC, "Hanoi"), (LOC, "Sydney"), (DT, "8 March 2023")]),
    ("en", "We noticed a login from Lagos, Nigeria at 02:14 UTC.",
     [(LOC, "Lagos"), (LOC, "Nigeria"), (DT, "02:14 UTC")]),
    ("en", "John, can you check whether Chris sent the contract to the Chicago office?",
     [(PER, "John"), (PER, "Chris"), (LOC, "Chicago")]),
    ("en", "Please contact Laura Fischer in our Munich branch about the invoice.",
     [(PER, "Laura Fischer"), (LOC, "Munich")]),
    ("en", "Mr. Smith from accounting said the audit starts on Thursday.",
     [(PER, "Smith"), (DT, "Thursday")]),
    ("en", "Callback requested by Ben Carter, 555-0142, after 6 pm.",
     [(PER, "Ben Carter"), (DT, "6 pm")]),
    ("en", "Sr. Carlos Ruiz is flying in from Madrid on Sunday morning.",
     [(PER, "Carlos Ruiz"), (LOC, "Madrid"), (DT, "Sunday morning")]),
    ("en", "Prof. Elizabeth Grant will lecture at our Oxford campus in November 2024.",
     [(PER, "Elizabeth Grant"), (LOC, "Oxford"), (DT, "November 2024")]),
    ("en", "Message from Siti Rahmawati: I'll be in Yogyakarta until 20 August.",
     [(PER, "Siti Rahmawati"), (LOC, "Yogyakarta"), (DT, "20 August")]),
    ("en", "Attendees: Mr. Hendra Gunawan (Jakarta), Mrs. Olivia Tan (Singapore), "
           "Mr. Raj Kumar (Mumbai).",
     [(PER, "Hendra Gunawan"), (LOC, "Jakarta"), (PER, "Olivia Tan"), (LOC, "Singapore"),
      (PER, "Raj Kumar"), (LOC, "Mumbai")]),
    ("en", "Hi Pak Joko, this is a reminder that your installment is due on 25 March 2024.",
     [(PER, "Joko"), (DT, "25 March 2024")]),
    ("en", "Subject: Booking confirmation\n\nDear Ms. Ingrid Larsen,\nYour room in Bergen is "
           "booked from 12 to 15 June.\n\nBest wishes,\nFront Desk",
     [(PER, "Ingrid Larsen"), (LOC, "Bergen"), (DT, "12 to 15 June")]),
    # ---- English: nationalities, religions, places ----------------------
    ("en", "Ms. Priya Sharma, a British citizen, moved from Leeds to Toronto in 2021.",
     [(PER, "Priya Sharma"), (NRP, "British"), (LOC, "Leeds"), (LOC, "Toronto"),
      (DT, "2021")]),
    ("en", "The applicant, Maria Garcia, is Mexican and Catholic, born 02/11/1988 in "
           "Guadalajara.",
     [(PER, "Maria Garcia"), (NRP, "Mexican"), (NRP, "Catholic"), (DT, "02/11/1988"),
      (LOC, "Guadalajara")]),
    ("en", "Capital city of Australia is Canberra, not Sydney.",
     [(LOC, "Australia"), (LOC, "Canberra"), (LOC, "Sydney")]),
    ("en", "The Japanese delegation will visit our Jakarta office in October.",
     [(NRP, "Japanese"), (LOC, "Jakarta"), (DT, "October")]),
    ("en", "Customer is a Hindu vegetarian; please note this for the catering order.",
     [(NRP, "Hindu")]),
    ("en", "Survey: respondent identifies as Korean American, lives in Seattle.",
     [(NRP, "Korean American"), (LOC, "Seattle")]),
    ("en", "The customer, a Filipino national living in Dubai, requested a refund "
           "on 5 Jan 2024.",
     [(NRP, "Filipino"), (LOC, "Dubai"), (DT, "5 Jan 2024")]),
    ("en", "Jakarta is the capital of Indonesia, while Surabaya is its second largest city.",
     [(LOC, "Jakarta"), (LOC, "Indonesia"), (LOC, "Surabaya")]),
    ("en", "The Dutch and Australian teams arrive in Denpasar on 3 October.",
     [(NRP, "Dutch"), (NRP, "Australian"), (LOC, "Denpasar"), (DT, "3 October")]),
    ("en", "We are a Christian charity based in Nairobi and were founded in 1998.",
     [(NRP, "Christian"), (LOC, "Nairobi"), (DT, "1998")]),
    ("en", "Our Buddhist and Muslim guests asked for separate prayer rooms in the Bangkok hotel.",
     [(NRP, "Buddhist"), (NRP, "Muslim"), (LOC, "Bangkok")]),
]


def items() -> list[tuple]:
    """The annotated texts: (language, text, [(type, surface[, k]), ...])."""
    return list(_ITEMS)


def occurrences(text: str, surface: str) -> list[int]:
    """Starts of `surface` in `text` as a whole word, left to right."""
    pattern = r"(?<!\w)" + re.escape(surface) + r"(?!\w)"
    return [m.start() for m in re.finditer(pattern, text)]


def gold_spans(item: tuple) -> list[tuple[str, int, int]]:
    """(type, start, end) of each annotation of one item, in annotation order.
    Raises ValueError when an annotation cannot be placed."""
    _, text, annotations = item
    spans = []
    for a, annotation in enumerate(annotations):
        entity_type, surface = annotation[0], annotation[1]
        starts = occurrences(text, surface)
        if len(annotation) > 2:
            k = annotation[2]
            if not 0 <= k < len(starts):
                raise ValueError(f"annotation {a}: occurrence {k} of {len(starts)}")
        elif len(starts) == 1:
            k = 0
        else:
            raise ValueError(f"annotation {a}: surface occurs {len(starts)} times")
        spans.append((entity_type, starts[k], starts[k] + len(surface)))
    return spans


def check(data: list[tuple] | None = None) -> list[str]:
    """Problems of the annotations of `data` (default: this corpus), by item and
    annotation index (no text)."""
    data = _ITEMS if data is None else data
    problems = []
    for i, item in enumerate(data):
        language, text, annotations = item
        if language not in LANGUAGES:
            problems.append(f"item {i}: language {language!r}")
        for a, annotation in enumerate(annotations):
            if annotation[0] not in REPORTED_TYPES:
                problems.append(f"item {i}, annotation {a}: type {annotation[0]!r}")
        try:
            spans = sorted(gold_spans(item), key=lambda s: (s[1], s[2]))
        except ValueError as e:
            problems.append(f"item {i}, {e}")
            continue
        for (_, s1, e1), (_, s2, e2) in zip(spans, spans[1:]):
            if s2 < e1:
                problems.append(f"item {i}: spans {s1}-{e1} and {s2}-{e2} overlap")
        if text != text.strip() or not text:
            problems.append(f"item {i}: empty text or surrounding white space")
    seen = {}
    for i, (_, text, _) in enumerate(data):
        if text in seen:
            problems.append(f"item {i}: same text as item {seen[text]}")
        seen.setdefault(text, i)
    return problems


def main(data: list[tuple] | None = None) -> int:
    """Checks `data` (default: this corpus) and prints its counts."""
    data = _ITEMS if data is None else data
    problems = check(data)
    for p in problems:
        print(p)
    counts = {lang: {t: 0 for t in REPORTED_TYPES} for lang in LANGUAGES}
    texts = {lang: 0 for lang in LANGUAGES}
    empty = {lang: 0 for lang in LANGUAGES}
    for language, _, annotations in data:
        texts[language] += 1
        empty[language] += not annotations
        for annotation in annotations:
            counts[language][annotation[0]] += 1
    for lang in LANGUAGES:
        per_type = ", ".join(f"{t} {n}" for t, n in counts[lang].items())
        print(f"{lang}: {texts[lang]} texts ({empty[lang]} without entities); {per_type}")
    print(f"all: {len(data)} texts; {'problems: ' + str(len(problems)) if problems else 'ok'}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

"""A second set of hand-written Indonesian and English texts with their named
entities, written after the analyzer's word lists; its errors were read once, before
the last general rules, so its figures are a little optimistic too. Other names (Batak, Balinese,
Minang, Sundanese, Chinese- and Arab-Indonesian, Western, Indian), mostly
small towns and regencies, and other kinds of text (delivery notes, HR mail,
hospital appointments, marketplace disputes, JSON-like records, lower-case
chat). Every text, name, address and number here is made up.

Items and annotations follow entity_corpus.py (same format, same
conventions), with these cases spelled out:

- Forms of address not listed there are left out the same way: Bli, Uda,
  Teh, Teteh, Kang, Akang, Bang, Om, Tante, Opung, Amang, Inang, Hajjah,
  "An." (anak, a child patient), dok, Doctor, Sir, Madam. Alone they are
  nothing. The Balinese "I" and "Ni" before a name belong to the name.
- Desa, Kecamatan, Kabupaten, Kelurahan and Nagari are administrative words;
  "gang" and "jln." are street words like "Gg." and "Jl.".
- A range of weekdays ("Senin–Kamis") or of days ("12-14 agustus") is one
  span; a clock time written "7 pagi" is a clock time ("jam" stays outside).
  "minggu depan" (next week) is relative and not annotated.

`python bench/entity_corpus_heldout.py` checks the annotations (and that no
text repeats one of entity_corpus.py) and prints the counts.
"""

from __future__ import annotations

import os
import sys

sys.dont_write_bytecode = True  # keep bench/ free of __pycache__
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import entity_corpus  # noqa: E402
from entity_corpus import DT, LOC, NRP, ORG, PER, gold_spans  # noqa: E402,F401

_ITEMS = [
    # ---- Indonesian: delivery notes -------------------------------------
    ("id", "Surat Jalan No. SJ/0412/VI/2024\nPengirim: Gudang Purwakarta\n"
           "Penerima: Bapak Dadang Suryana\nAlamat: Jl. Ipik Gandamanah No. 17, Purwakarta\n"
           "Tanggal kirim: 11 Juni 2024",
     [(LOC, "Purwakarta", 0), (PER, "Dadang Suryana"), (LOC, "Jl. Ipik Gandamanah"),
      (LOC, "Purwakarta", 1), (DT, "11 Juni 2024")]),
    ("id", "Resi 88120034: paket untuk Ni Kadek Sriani, Desa Panji, Kecamatan Sukasada, "
           "Kabupaten Buleleng. Estimasi tiba Rabu, 19 Juni.",
     [(PER, "Ni Kadek Sriani"), (LOC, "Panji"), (LOC, "Sukasada"), (LOC, "Buleleng"),
      (DT, "Rabu, 19 Juni")]),
    ("id", "Catatan kurir: penerima tidak di tempat, paket dititipkan ke Teh Nining di warung "
           "sebelah. Sumedang, 14.20",
     [(PER, "Nining"), (LOC, "Sumedang"), (DT, "14.20")]),
    ("id", "Pengiriman ke Labuan Bajo lewat Bandara Komodo tertunda karena cuaca. "
           "Barang tiba paling lambat Sabtu.",
     [(LOC, "Labuan Bajo"), (LOC, "Bandara Komodo"), (DT, "Sabtu")]),
    ("id", "DELIVERY ORDER\nCustomer: CV Tirta Makmur\nAttn: Ibu Lamtiur Panjaitan\n"
           "Kota: Pematangsiantar\nTgl: 03-07-2024\nSopir: Benny Sihombing (0813-7012-4455)",
     [(ORG, "CV Tirta Makmur"), (PER, "Lamtiur Panjaitan"), (LOC, "Pematangsiantar"),
      (DT, "03-07-2024"), (PER, "Benny Sihombing")]),
    ("id", "Kirim ke: Ibu Dewi Sartika Lubis, Jl. Dewi Sartika No. 5, Tebing Tinggi",
     [(PER, "Dewi Sartika Lubis"), (LOC, "Jl. Dewi Sartika"), (LOC, "Tebing Tinggi")]),
    ("id", "Penerima: -\nAlamat Tujuan: -\nKecamatan: -\nKabupaten/Kota: -\nNo. Resi: -", []),
    ("id", "Toko kami pindah ke Jalan Imam Bonjol No. 21, Bukittinggi (depan Jam Gadang).",
     [(LOC, "Jalan Imam Bonjol"), (LOC, "Bukittinggi"), (LOC, "Jam Gadang")]),
    # ---- Indonesian: JSON-like records ------------------------------------
    ("id", '{"penerima": "Fahmi Alatas", "alamat": "Jl. Sultan Hasanuddin No. 40", '
           '"kota": "Bondowoso", "hp": "081233450912"}',
     [(PER, "Fahmi Alatas"), (LOC, "Jl. Sultan Hasanuddin"), (LOC, "Bondowoso")]),
    ("id", '{"id": 5531, "nama": "I Komang Adi Saputra", "agama": "Hindu", '
           '"tempat_lahir": "Singaraja", "tgl_lahir": "1993-02-17"}',
     [(PER, "I Komang Adi Saputra"), (NRP, "Hindu"), (LOC, "Singaraja"),
      (DT, "1993-02-17")]),
    ("id", '{"user": "rizal_chan", "email": "rizal.chaniago@contoh.id", '
           '"kota": "Bukittinggi", "status": "aktif"}',
     [(LOC, "Bukittinggi")]),
    ("id", '{"nama_pasien": "Syifa Nurfadilah", "poli": "Anak", "jadwal": "2024-07-16", '
           '"jam": "09.30", "dokter": "dr. Hendra Tambunan"}',
     [(PER, "Syifa Nurfadilah"), (DT, "2024-07-16"), (DT, "09.30"), (PER, "Hendra Tambunan")]),
    # ---- Indonesian: marketplace disputes -------------------------------
    ("id", "Komplain pesanan INV/20240611/77812: barang yang diterima Bu Rosmawati Hutagalung "
           "di Tarutung tidak sesuai foto. Penjual belum membalas sejak Senin.",
     [(PER, "Rosmawati Hutagalung"), (LOC, "Tarutung"), (DT, "Senin")]),
    ("id", "Penjual: Toko Kain Sinar Minang (Payakumbuh)\nPembeli: Elfira Sikumbang\n"
           "Alasan sengketa: kain luntur setelah dicuci\nDiajukan: 2 Juli 2024 pukul 21.47",
     [(ORG, "Toko Kain Sinar Minang"), (LOC, "Payakumbuh"), (PER, "Elfira Sikumbang"),
      (DT, "2 Juli 2024"), (DT, "21.47")]),
    ("id", "kak sy udh bayar tp status msh menunggu, atas nama ujang saepudin, kirim ke cianjur",
     [(PER, "ujang saepudin"), (LOC, "cianjur")]),
    ("id", "Halo Koh Hendrik, barang retur sudah saya kirim balik ke Singkawang pakai "
           "ekspedisi. Resinya saya WA ya.",
     [(PER, "Hendrik"), (LOC, "Singkawang")]),
    ("id", "Pembeli menolak paket karena warnanya beda. Dana dikembalikan dalam 3 hari kerja "
           "setelah barang kami terima.", []),
    ("id", "Banding ditolak: bukti video unboxing dari pembeli Aditya Nugraha (Magelang) "
           "tidak memperlihatkan label pengiriman.",
     [(PER, "Aditya Nugraha"), (LOC, "Magelang")]),
    # ---- Indonesian: HR mail --------------------------------------------
    ("id", "Kepada Yth. Sdr. Parlindungan Nainggolan,\n\nBerdasarkan hasil wawancara, Anda "
           "diterima sebagai staf gudang di cabang Sibolga mulai 1 Agustus 2024.\n\n"
           "Hormat kami,\nDivisi SDM",
     [(PER, "Parlindungan Nainggolan"), (LOC, "Sibolga"), (DT, "1 Agustus 2024")]),
    ("id", "Dengan hormat,\nBersama surel ini kami sampaikan bahwa cuti tahunan Ibu Made "
           "Suartini disetujui untuk 22–26 Juli 2024. Selama cuti, tugas beliau dialihkan ke "
           "Bli Gede Wiratama.\n\nSalam,\nHRD Tabanan",
     [(PER, "Made Suartini"), (DT, "22–26 Juli 2024"), (PER, "Gede Wiratama"),
      (LOC, "Tabanan")]),
    ("id", "Subjek: Undangan Psikotes\n\nYth. Kandidat,\nPsikotes akan dilaksanakan pada hari "
           "Jum'at, 5 Juli 2024, pukul 08.00 WITA di aula kantor kami di Tarakan. Mohon "
           "membawa KTP asli.\n\nSalam,\nAstrid Mamahit\nRekrutmen",
     [(DT, "Jum'at, 5 Juli 2024"), (DT, "08.00 WITA"), (LOC, "Tarakan"),
      (PER, "Astrid Mamahit")]),
    ("id", "Mohon info, slip gaji bulan Juni untuk karyawan a.n. Syarifah Aljufri belum terbit. "
           "Beliau ditempatkan di kantor Luwuk sejak Januari 2023.",
     [(DT, "Juni"), (PER, "Syarifah Aljufri"), (LOC, "Luwuk"), (DT, "Januari 2023")]),
    ("id", "Daftar hadir pelatihan K3 – Kamis, 18 Juli 2024\n1. Dede Supriatna (Subang)\n"
           "2. Umar Bawazier (Pekalongan)\n3. Rohana Damanik (Kisaran)",
     [(DT, "Kamis, 18 Juli 2024"), (PER, "Dede Supriatna"), (LOC, "Subang"),
      (PER, "Umar Bawazier"), (LOC, "Pekalongan"), (PER, "Rohana Damanik"),
      (LOC, "Kisaran")]),
    ("id", "Pengingat dari HR: batas pengumpulan dokumen BPJS adalah 31 Juli. Yang belum: "
           "Mas Yoga, Mbak Tiwi, dan Pak Nofriadi.",
     [(ORG, "BPJS"), (DT, "31 Juli"), (PER, "Yoga"), (PER, "Tiwi"), (PER, "Nofriadi")]),
    ("id", "Halo Tim, mulai bulan depan absensi memakai aplikasi baru. Username dan kata sandi "
           "dikirim ke email kantor masing-masing.", []),
    # ---- Indonesian: hospital appointments ------------------------------
    ("id", "Selamat pagi, ini bagian pendaftaran rumah sakit. Poli anak dengan dr. Ratih "
           "Kusumawardani, Sp.A tersedia Selasa, 9 Juli pukul 10.30.",
     [(PER, "Ratih Kusumawardani"), (DT, "Selasa, 9 Juli"), (DT, "10.30")]),
    ("id", "Baik Bu, atas nama pasien An. Kenzo Prasetya, tanggal lahir 14-09-2019, nomor "
           "rekam medis 00-45-12. Mohon datang 30 menit sebelum jadwal.",
     [(PER, "Kenzo Prasetya"), (DT, "14-09-2019")]),
    ("id", "min mau tanya, dokter gigi yg praktek hari sabtu di cabang cisarua siapa ya? "
           "anak sy giginya bengkak",
     [(DT, "sabtu"), (LOC, "cisarua")]),
    ("id", "Pasien: Tn. Nyoman Sudirta\nDokter: dr. Komang Widiastuti, Sp.JP\n"
           "Jadwal kontrol: 23/07/2024 08.30 WITA\nLokasi: Amlapura",
     [(PER, "Nyoman Sudirta"), (PER, "Komang Widiastuti"), (DT, "23/07/2024"),
      (DT, "08.30 WITA"), (LOC, "Amlapura")]),
    ("id", "Assalamualaikum dok, saya Hasan Baraqbah, mau konfirmasi jadwal cuci darah ibu saya "
           "hari Ahad jam 7 pagi. Apakah tetap di lantai 3?",
     [(PER, "Hasan Baraqbah"), (DT, "Ahad"), (DT, "7 pagi")]),
    ("id", "Yth. Bapak/Ibu, mulai 1 Agustus 2024 layanan vaksinasi di puskesmas Kecamatan "
           "Kintamani hanya buka Senin–Kamis, 08.00–12.00 WITA.",
     [(DT, "1 Agustus 2024"), (LOC, "Kintamani"), (DT, "Senin–Kamis"),
      (DT, "08.00–12.00 WITA")]),
    ("id", "Ibu Juni, hasil lab Ibu sudah bisa diambil di loket 2 mulai besok jam 09.00. "
           "Terima kasih.",
     [(PER, "Juni"), (DT, "09.00")]),
    ("id", "Mohon maaf, dokter sedang cuti. Jadwal praktik akan kami kabari lewat pesan ini.",
     []),
    # ---- Indonesian: lower-case chat ------------------------------------
    ("id", "bang togar udh nyampe porsea blm? jgn lupa oleh2 ya",
     [(PER, "togar"), (LOC, "porsea")]),
    ("id", "teh euis jadi ke majalengka sabtu? aku nitip tahu ya wkwk",
     [(PER, "euis"), (LOC, "majalengka"), (DT, "sabtu")]),
    ("id", "uda fajri, rendangnya udah dikirim ke jakarta kemaren via kereta, resinya nanti "
           "aku kirim",
     [(PER, "fajri"), (LOC, "jakarta")]),
    ("id", "gue udh di stasiun cilacap nih, lo dmn? kereta ke kebumen jam 16.10",
     [(LOC, "cilacap"), (LOC, "kebumen"), (DT, "16.10")]),
    ("id", "oke bu, nanti sore aku jemput di terminal ya. hati2 di jalan", []),
    ("id", "mas, alamatku gang kenari no 3 rt 02 rw 04 kelurahan kauman, wonosobo. "
           "patokannya masjid besar",
     [(LOC, "gang kenari"), (LOC, "kauman"), (LOC, "wonosobo")]),
    ("id", "kak aku mau cod aja, alamat jln. pahlawan revolusi 12 tomohon. a.n. meiske",
     [(LOC, "jln. pahlawan revolusi"), (LOC, "tomohon"), (PER, "meiske")]),
    ("id", "wkwk iya bener, hari senin aja ketemuan di alun2. jgn telat ya",
     [(DT, "senin")]),
    ("id", "om swastiastu bli, villa di lovina masih kosong tgl 12-14 agustus?",
     [(LOC, "lovina"), (DT, "12-14 agustus")]),
    # ---- Indonesian: forms ----------------------------------------------
    ("id", "Nama: Tjhin Siu Fong\nTempat, tgl lahir: Ketapang, 8 Mei 1972\nAgama: Konghucu\n"
           "Pekerjaan: Pedagang\nAlamat: Jl. Gajah Mada No. 102, Ketapang",
     [(PER, "Tjhin Siu Fong"), (LOC, "Ketapang", 0), (DT, "8 Mei 1972"), (NRP, "Konghucu"),
      (LOC, "Jl. Gajah Mada"), (LOC, "Ketapang", 1)]),
    ("id", "FORMULIR PENDAFTARAN SISWA\nNama siswa: Aurelia Gunadi\nNama wali: Stefanus Gunadi\n"
           "Kewarganegaraan: WNI\nAlamat: Perumahan Bukit Sentosa Blok F/9, Rangkasbitung",
     [(PER, "Aurelia Gunadi"), (PER, "Stefanus Gunadi"), (NRP, "WNI"),
      (LOC, "Perumahan Bukit Sentosa"), (LOC, "Rangkasbitung")]),
    ("id", "Nama Lengkap : Yayan Ruhiyat\nNIK : 3214021108880004\nDesa : Cibatu\n"
           "Kecamatan : Cibatu\nKabupaten : Purwakarta",
     [(PER, "Yayan Ruhiyat"), (LOC, "Cibatu", 0), (LOC, "Cibatu", 1), (LOC, "Purwakarta")]),
    ("id", "Data Ahli Waris\nNama: Opung Rugun Simanjorang\nHubungan: Nenek\nDomisili: Samosir",
     [(PER, "Rugun Simanjorang"), (LOC, "Samosir")]),
    ("id", "No. Polis: 88-0021-5531\nTertanggung: Ny. Farida Assegaf\n"
           "Ahli waris: Salim Assegaf (suami)\nBerlaku s/d: 31-12-2025",
     [(PER, "Farida Assegaf"), (PER, "Salim Assegaf"), (DT, "31-12-2025")]),
    ("id", "Nama:Asep Komarudin;Kota:Sukabumi;HP:0857-2200-1133;Agama:Islam",
     [(PER, "Asep Komarudin"), (LOC, "Sukabumi"), (NRP, "Islam")]),
    ("id", "Tanggal lahir wajib diisi sesuai KTP. Bulan dan tahun tidak boleh kosong.", []),
    # ---- Indonesian: CSV and pipe-separated rows ------------------------
    ("id", "nama_depan,nama_belakang,kabupaten\nKetut,Arsana,Karangasem\nYohanis,Nahak,Belu",
     [(PER, "Ketut"), (PER, "Arsana"), (LOC, "Karangasem"), (PER, "Yohanis"), (PER, "Nahak"),
      (LOC, "Belu")]),
    ("id", "kode|nama|kota|tgl_gabung\nM-201|Go Kian Hwat|Bagansiapiapi|12-01-2021\n"
           "M-202|Lie Mei Hwa|Selatpanjang|15-03-2022",
     [(PER, "Go Kian Hwat"), (LOC, "Bagansiapiapi"), (DT, "12-01-2021"), (PER, "Lie Mei Hwa"),
      (LOC, "Selatpanjang"), (DT, "15-03-2022")]),
    ("id", "Zulkifli Caniago;Padang Panjang;zul.caniago@contoh.id;0812-6677-1200",
     [(PER, "Zulkifli Caniago"), (LOC, "Padang Panjang")]),
    ("id", "Marlina Sitorus | Rantau Prapat | Kristen | 19-05-1990",
     [(PER, "Marlina Sitorus"), (LOC, "Rantau Prapat"), (NRP, "Kristen"), (DT, "19-05-1990")]),
    # ---- Indonesian: CRM notes, bookings, people and places ------------
    ("id", "Catatan 04/07/2024: Pak Mangasi Siregar (Padangsidimpuan) minta tagihan listrik "
           "dikirim lewat email, bukan kertas.",
     [(DT, "04/07/2024"), (PER, "Mangasi Siregar"), (LOC, "Padangsidimpuan")]),
    ("id", "Tamu atas nama Bapak Arjuna Wiratmaja dan Ibu Cucu Rohaeni check-in di Lembang, "
           "Bandung Barat, tanggal 6 Juli 2024 jam 14.00.",
     [(PER, "Arjuna Wiratmaja"), (PER, "Cucu Rohaeni"), (LOC, "Lembang"),
      (LOC, "Bandung Barat"), (DT, "6 Juli 2024"), (DT, "14.00")]),
    ("id", "Pengajuan KPR a.n. Ahmad Fikri Bafadal untuk rumah di Perumahan Griya Permai, "
           "Sentani, Kabupaten Jayapura, disetujui 20 Juni 2024.",
     [(PER, "Ahmad Fikri Bafadal"), (LOC, "Perumahan Griya Permai"), (LOC, "Sentani"),
      (LOC, "Jayapura"), (DT, "20 Juni 2024")]),
    ("id", "Alamat kantor cabang baru: Jl. Teuku Umar No. 8, Kelurahan Karang Anyar, Tarakan, "
           "Kalimantan Utara 77111.",
     [(LOC, "Jl. Teuku Umar"), (LOC, "Karang Anyar"), (LOC, "Tarakan"),
      (LOC, "Kalimantan Utara")]),
    ("id", "Ketua arisan: Bu Hajjah Nurlela; Wakil: Tante Lina; Bendahara: Kak Ucok.",
     [(PER, "Nurlela"), (PER, "Lina"), (PER, "Ucok")]),
    ("id", "Sdri. Meiliana Halim, S.Ak., karyawan kami di Sambas, beragama Buddha dan "
           "keturunan Hakka.",
     [(PER, "Meiliana Halim"), (LOC, "Sambas"), (NRP, "Buddha"), (NRP, "Hakka")]),
    ("id", "Peserta tur: Tn. Hamdan Basalamah, Ny. Khadijah Basalamah, dan Uda Afrizal Koto "
           "(Agam), berangkat dari Bandara Internasional Minangkabau tanggal 2 September 2024.",
     [(PER, "Hamdan Basalamah"), (PER, "Khadijah Basalamah"), (PER, "Afrizal Koto"),
      (LOC, "Agam"), (LOC, "Bandara Internasional Minangkabau"), (DT, "2 September 2024")]),
    ("id", "Penduduk Nagari Pandai Sikek mayoritas orang Minang dan beragama Islam.",
     [(LOC, "Pandai Sikek"), (NRP, "Minang"), (NRP, "Islam")]),
    ("id", "Pekerja proyek di Nunukan berasal dari suku Bugis, Dayak, dan Toraja.",
     [(LOC, "Nunukan"), (NRP, "Bugis"), (NRP, "Dayak"), (NRP, "Toraja")]),
    ("id", "Pemudik dari Madura dan warga suku Madura di Tenggarong diminta lapor ke posko.",
     [(LOC, "Madura", 0), (NRP, "Madura", 1), (LOC, "Tenggarong")]),
    ("id", "Rapat koordinasi dipimpin Ir. Benyamin Rumbewas, M.Si. di kantor bupati Manokwari, "
           "Papua Barat, Rabu 10 Juli 2024 pukul 09.00 WIT.",
     [(PER, "Benyamin Rumbewas"), (LOC, "Manokwari"), (LOC, "Papua Barat"),
      (DT, "Rabu 10 Juli 2024"), (DT, "09.00 WIT")]),
    ("id", "Kapal ke Kalabahi berangkat tiap Selasa dan Jumat pukul 20.00 WITA dari Larantuka.",
     [(LOC, "Kalabahi"), (DT, "Selasa"), (DT, "Jumat"), (DT, "20.00 WITA"),
      (LOC, "Larantuka")]),
    ("id", "Jatuh tempo angsuran ke-5: 25 Agt 2024. Denda berlaku mulai 26 Agt.",
     [(DT, "25 Agt 2024"), (DT, "26 Agt")]),
    ("id", "Promo Juli–Agustus berlaku di semua gerai kecuali Kuta dan Sanur.",
     [(DT, "Juli–Agustus"), (LOC, "Kuta"), (LOC, "Sanur")]),
    # ---- Indonesian: greetings, honorifics alone, pronouns --------------
    ("id", "Horas! Selamat bergabung di grup alumni. Silakan perkenalkan diri, Amang dan Inang "
           "sekalian.", []),
    ("id", "Sampurasun, Akang dan Teteh semua. Ditunggu di acara halalbihalal ya.", []),
    ("id", "Wassalamualaikum warahmatullahi wabarakatuh. Hormat kami, Panitia.", []),
    ("id", "Mohon maaf, Kakak. Dia belum bisa dihubungi, nanti beliau yang akan menelepon "
           "Anda kembali.", []),
    ("id", "Pemadaman listrik bergilir dijadwalkan minggu depan, mohon Bapak/Ibu menyiapkan "
           "genset.", []),

    # ---- English: delivery notes ----------------------------------------
    ("en", "Delivery note DN-20931\nShip to: Fiona McAllister, 14 Nelson Street, Dundee DD1 2PR\n"
           "Carrier: parcel van, ETA Thursday 11 July",
     [(PER, "Fiona McAllister"), (LOC, "Nelson Street"), (LOC, "Dundee"),
      (DT, "Thursday 11 July")]),
    ("en", "Driver note: left parcel with neighbour at no. 16 as requested by Mr. Okafor. "
           "Signed: Tunde.",
     [(PER, "Okafor"), (PER, "Tunde")]),
    ("en", "Your order is out for delivery to Ballarat today between 9am and 1pm.",
     [(LOC, "Ballarat"), (DT, "9am"), (DT, "1pm")]),
    ("en", "The package for Mohammed Al-Hashimi was held at customs in Muscat, Oman until "
           "Thursday.",
     [(PER, "Mohammed Al-Hashimi"), (LOC, "Muscat"), (LOC, "Oman"), (DT, "Thursday")]),
    # ---- English: JSON-like records -------------------------------------
    ("en", '{"name": "Arjun Mehta", "city": "Coimbatore", "dob": "1991-08-23", '
           '"email": "arjun.m@example.in"}',
     [(PER, "Arjun Mehta"), (LOC, "Coimbatore"), (DT, "1991-08-23")]),
    ("en", '{"customer_id": 88123, "first": "Chloe", "last": "Beaumont", "country": "Canada", '
           '"province": "New Brunswick"}',
     [(PER, "Chloe"), (PER, "Beaumont"), (LOC, "Canada"), (LOC, "New Brunswick")]),
    ("en", '{"login": "sanjay.pillai", "last_seen": "2024-07-02", "ip_city": "Kochi"}',
     [(DT, "2024-07-02"), (LOC, "Kochi")]),
    # ---- English: HR mail -----------------------------------------------
    ("en", "Subject: Offer of employment\n\nDear Ms. Deepa Raghunathan,\nWe are pleased to offer "
           "you the position of Data Analyst at our Mysuru office, starting 1 September 2024.\n\n"
           "Best regards,\nHeather Collins\nPeople Team",
     [(PER, "Deepa Raghunathan"), (LOC, "Mysuru"), (DT, "1 September 2024"),
      (PER, "Heather Collins")]),
    ("en", "Hi all, please welcome Jasper van Dijk, who joins the Rotterdam team on Monday. "
           "He will report to Marta Kowalczyk.",
     [(PER, "Jasper van Dijk"), (LOC, "Rotterdam"), (DT, "Monday"), (PER, "Marta Kowalczyk")]),
    ("en", "HR reminder: timesheets for June are due by Friday 5 July at 5 pm. Contact Will if "
           "you need access.",
     [(DT, "June"), (DT, "Friday 5 July"), (DT, "5 pm"), (PER, "Will")]),
    ("en", "Dear colleague, your annual leave request (15–19 July) has been approved. "
           "Kind regards, HR Operations",
     [(DT, "15–19 July")]),
    ("en", "Exit interview notes: April Wright (York office) is leaving in May for a role in "
           "Harrogate.",
     [(PER, "April Wright"), (LOC, "York"), (DT, "May"), (LOC, "Harrogate")]),
    ("en", "From: Sanjay Pillai <s.pillai@example.com>\nSent: Tuesday, 2 July 2024 09:12\n"
           "To: Recruitment\nSubject: Application\n\nPlease find my CV attached.\n\nSanjay",
     [(PER, "Sanjay Pillai"), (DT, "Tuesday, 2 July 2024"), (DT, "09:12"),
      (PER, "Sanjay", 1)]),
    ("en", "Welcome aboard! Your username is hfergus and your temporary password has been "
           "emailed.", []),
    # ---- English: hospital appointments ---------------------------------
    ("en", "Hi, this is Riverside Clinic. Your appointment with Dr. Meera Nair is confirmed for "
           "Wednesday, 17 July at 2:15 pm. Reply C to cancel.",
     [(ORG, "Riverside Clinic"), (PER, "Meera Nair"), (DT, "Wednesday, 17 July"),
      (DT, "2:15 pm")]),
    ("en", "hi i need to move my sons appointment, his name is oliver hughes, dob 03/04/2016, "
           "we're in bendigo",
     [(PER, "oliver hughes"), (DT, "03/04/2016"), (LOC, "bendigo")]),
    ("en", "Patient: Ms. Sydney Clarke\nReferred by: Dr. O'Neill\nWard: 4B\n"
           "Admission: 12/07/2024 06:40",
     [(PER, "Sydney Clarke"), (PER, "O'Neill"), (DT, "12/07/2024"), (DT, "06:40")]),
    ("en", "Please fast for 8 hours before your blood test and bring your insurance card.", []),
    ("en", "Nurse note: Mr. Gurpreet Singh, Sikh, asks that his turban stay on during the scan.",
     [(PER, "Gurpreet Singh"), (NRP, "Sikh")]),
    ("en", "Thanks, Doctor. See you on Monday then.", [(DT, "Monday")]),
    # ---- English: marketplace disputes ----------------------------------
    ("en", "Dispute D-44120: buyer Tobias Lindqvist (Malmö) says the headphones arrived damaged; "
           "seller BrightSound Audio disputes this.",
     [(PER, "Tobias Lindqvist"), (LOC, "Malmö"), (ORG, "BrightSound Audio")]),
    ("en", "I opened a case on 28 June and the seller still hasn't replied. I want my money "
           "back. – Priyanka",
     [(DT, "28 June"), (PER, "Priyanka")]),
    ("en", "Seller response: Hi Kate, we shipped your item from Shenzhen on June 20; tracking "
           "shows it reached Auckland yesterday.",
     [(PER, "Kate"), (LOC, "Shenzhen"), (DT, "June 20"), (LOC, "Auckland")]),
    ("en", "Refund issued to Hamish Ferguson, hamish.f@example.co.nz, after the claim was "
           "reviewed.",
     [(PER, "Hamish Ferguson")]),
    # ---- English: lower-case chat ---------------------------------------
    ("en", "lol ok see u at the station, my train from galway gets in at 7:40",
     [(LOC, "galway"), (DT, "7:40")]),
    ("en", "hey jordan r u still in georgia or back in atlanta?",
     [(PER, "jordan"), (LOC, "georgia"), (LOC, "atlanta")]),
    ("en", "omg thank u so much!! will send the pics tonight", []),
    ("en", "its priya, can u pick me up from whanganui on saturday",
     [(PER, "priya"), (LOC, "whanganui"), (DT, "saturday")]),
    # ---- English: forms and rows ----------------------------------------
    ("en", "Name: Patrick Doyle\nAddress: 9 Lincoln Avenue, Limerick\nNationality: Irish\n"
           "Date of birth: 2 February 1979",
     [(PER, "Patrick Doyle"), (LOC, "Lincoln Avenue"), (LOC, "Limerick"), (NRP, "Irish"),
      (DT, "2 February 1979")]),
    ("en", "Emergency contact: Mrs. Hope Adebayo (mother), +44 7700 900456",
     [(PER, "Hope Adebayo")]),
    ("en", "First Name: Henrik\nLast Name: Dahl\nCity: Tromsø\nReligion: Lutheran",
     [(PER, "Henrik"), (PER, "Dahl"), (LOC, "Tromsø"), (NRP, "Lutheran")]),
    ("en", "Date: ____\nSignature: ____\nPrinted Name: ____", []),
    ("en", "name,team,office\nRohan Desai,Finance,Pune\nGrace O'Connor,Legal,Cork",
     [(PER, "Rohan Desai"), (LOC, "Pune"), (PER, "Grace O'Connor"), (LOC, "Cork")]),
    ("en", "ref|passenger|from|to|date\nBK771|Liam Walsh|Darwin|Kupang|2024-08-14",
     [(PER, "Liam Walsh"), (LOC, "Darwin"), (LOC, "Kupang"), (DT, "2024-08-14")]),
    ("en", "Kavita Iyer;kavita.iyer@example.com;+91 98450 12345;Chennai",
     [(PER, "Kavita Iyer"), (LOC, "Chennai")]),
    ("en", "Good morning Sir/Madam, your Reference Number and Date of Birth are required to "
           "proceed.", []),
    # ---- English: notes, people and places ------------------------------
    ("en", "Customer Mr. Tan Boon Hock from Ipoh called twice on Tuesday about his warranty "
           "claim.",
     [(PER, "Tan Boon Hock"), (LOC, "Ipoh"), (DT, "Tuesday")]),
    ("en", "Meet-up point is the lobby on Martin Luther King Jr. Boulevard, Asheville, at "
           "6:30 pm.",
     [(LOC, "Martin Luther King Jr. Boulevard"), (LOC, "Asheville"), (DT, "6:30 pm")]),
    ("en", "Ms. Nakamura, a Taiwanese national resident in Kota Kinabalu, renewed her visa on "
           "9 January 2024.",
     [(PER, "Nakamura"), (NRP, "Taiwanese"), (LOC, "Kota Kinabalu"), (DT, "9 January 2024")]),
    ("en", "Hi Bu Ketut, your booking at our Amed guesthouse is confirmed for 3–5 August. "
           "Pick-up from Bandara Ngurah Rai at 11:00.",
     [(PER, "Ketut"), (LOC, "Amed"), (DT, "3–5 August"), (LOC, "Bandara Ngurah Rai"),
      (DT, "11:00")]),
    ("en", "The Greek Orthodox community in Melbourne is hosting a Kenyan choir in December.",
     [(NRP, "Greek Orthodox"), (LOC, "Melbourne"), (NRP, "Kenyan"), (DT, "December")]),
    ("en", "Our Balinese and Javanese staff in Lombok will be off on 11 March.",
     [(NRP, "Balinese"), (NRP, "Javanese"), (LOC, "Lombok"), (DT, "11 March")]),
    ("en", "Survey respondent: Ethan Brooks, 34, Republican, lives in Boise, Idaho.",
     [(PER, "Ethan Brooks"), (NRP, "Republican"), (LOC, "Boise"), (LOC, "Idaho")]),
    ("en", "Sunday brunch is on us! Show this message at any of our Perth or Fremantle stores.",
     [(DT, "Sunday"), (LOC, "Perth"), (LOC, "Fremantle")]),
]


def items() -> list[tuple]:
    """The annotated texts: (language, text, [(type, surface[, k]), ...])."""
    return list(_ITEMS)


def _repeats() -> list[str]:
    tuned = {text for _, text, _ in entity_corpus.items()}
    return [f"item {i}: same text as an item of entity_corpus.py"
            for i, (_, text, _) in enumerate(_ITEMS) if text in tuned]


def check() -> list[str]:
    """Problems of the annotations (no text), and texts also in entity_corpus.py."""
    return entity_corpus.check(_ITEMS) + _repeats()


def main() -> int:
    repeats = _repeats()
    for p in repeats:
        print(p)
    return 1 if entity_corpus.main(_ITEMS) or repeats else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Writes the program's language files (UTF-8 with byte-order mark, CR LF
lines): every window text and every item of the main window's lexicon in
Polish, German, French, Spanish and Russian, with the language's flag.

The files are named so that the flag combo box lists the languages in the
order of the program's language numbers (English, the design language,
first): lang1_pl.lng ... lang5_ru.lng.

Run from this folder after changing a text: python3 make_languages.py
Brand names, device names, addresses and abbreviations (the window title,
"FTDI", "SN:", "FV:", the check columns' mark, the chart's units) stay as they
are and have no line.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
FLAGS = os.path.join(HERE, '..', 'pictures', 'flags')

LANGUAGES = [  # file, language name, code
    ('lang1_pl.lng', 'Polski', 'pl'),
    ('lang2_de.lng', 'Deutsch', 'de'),
    ('lang3_fr.lng', 'Français', 'fr'),
    ('lang4_es.lng', 'Español', 'es'),
    ('lang5_ru.lng', 'Русский', 'ru'),
]
CODES = [c for _, _, c in LANGUAGES]

CAPTION = 0
HINT = 1
MAIN = 'VudeZezADIzor'

# (component, owner, property, item address, design text, {code: translation})
DELETE_OBJECT = {
    'pl': 'Usuń obiekt', 'de': 'Objekt löschen', 'fr': "Supprimer l'objet",
    'es': 'Eliminar objeto', 'ru': 'Удалить объект'}
DELETE_MARKED = {
    'pl': 'Usuń zaznaczone rekordy', 'de': 'Markierte löschen',
    'fr': 'Supprimer la sélection', 'es': 'Eliminar seleccionados',
    'ru': 'Удалить отмеченные записи'}
OK = {'pl': 'OK', 'de': 'OK', 'fr': 'OK', 'es': 'Aceptar', 'ru': 'ОК'}
CANCEL = {'pl': 'Anuluj', 'de': 'Abbrechen', 'fr': 'Annuler', 'es': 'Cancelar',
          'ru': 'Отмена'}
SURE = {'pl': 'Czy na pewno?', 'de': 'Sind Sie sicher?', 'fr': 'Êtes-vous sûr ?',
        'es': '¿Está seguro?', 'ru': 'Вы уверены?'}

MOISTURE = {'pl': 'Wilgotność', 'de': 'Feuchte', 'fr': 'Humidité', 'es': 'Humedad',
            'ru': 'Влажность'}
TEMPERATURE = {'pl': 'Temperatura', 'de': 'Temperatur', 'fr': 'Température',
               'es': 'Temperatura', 'ru': 'Температура'}
MEASUREMENT_DATE = {'pl': 'Data pomiaru', 'de': 'Messdatum', 'fr': 'Date de mesure',
                    'es': 'Fecha de medición', 'ru': 'Дата измерения'}
GRID_TITLE = 64 + 9  # data grid column titles; the item address is the column number
FILTER = 96 + 0  # file dialog filters; the item address is the mask


def same(text):
    """A name that stays as it is in every language (a program's, a format's)."""
    return {c: text for c in CODES}


PROPERTIES = [
    # The main window.
    ('Label1', MAIN, CAPTION, '', 'Device:', {
        'pl': 'Urządzenie:', 'de': 'Gerät:', 'fr': 'Appareil :', 'es': 'Equipo:',
        'ru': 'Прибор:'}),
    ('ButtonConnect', MAIN, CAPTION, '', 'START', {
        'pl': 'START', 'de': 'START', 'fr': 'DÉMARRER', 'es': 'INICIAR', 'ru': 'СТАРТ'}),
    ('btnRaport', MAIN, CAPTION, '', 'Report', {
        'pl': 'Raport', 'de': 'Bericht', 'fr': 'Rapport', 'es': 'Informe', 'ru': 'Отчёт'}),
    ('btnExportPDF', MAIN, CAPTION, '', 'Export to PDF', {
        'pl': 'Eksport PDF', 'de': 'PDF-Export', 'fr': 'Export PDF', 'es': 'Crear PDF',
        'ru': 'В PDF'}),
    ('btnExportXLS', MAIN, CAPTION, '', 'Export data', {
        'pl': 'Eksportuj', 'de': 'Datenexport', 'fr': 'Exporter', 'es': 'Exportar',
        'ru': 'Экспорт'}),
    ('UxBitBtn1', MAIN, CAPTION, '', 'Chart', {
        'pl': 'Wykres', 'de': 'Diagramm', 'fr': 'Graphique', 'es': 'Gráfico',
        'ru': 'График'}),
    ('BitBtn1', MAIN, CAPTION, '', 'Contact us', {
        'pl': 'Kontakt', 'de': 'Kontakt', 'fr': 'Nous contacter', 'es': 'Contacto',
        'ru': 'Контакты'}),
    ('Label5', MAIN, CAPTION, '', 'from:', {
        'pl': 'od:', 'de': 'von:', 'fr': 'du :', 'es': 'desde:', 'ru': 'с:'}),
    ('Label6', MAIN, CAPTION, '', 'to:', {
        'pl': 'do:', 'de': 'bis:', 'fr': 'au :', 'es': 'hasta:', 'ru': 'по:'}),
    ('btnSelectDate', MAIN, CAPTION, '', 'Mark results by date', {
        'pl': 'Zaznacz wyniki z okresu', 'de': 'Nach Datum markieren',
        'fr': 'Marquer par date', 'es': 'Marcar por fecha', 'ru': 'Отметить по датам'}),
    ('tsHumi', MAIN, CAPTION, '', 'Moisture results', {
        'pl': 'Pomiary wilgotności', 'de': 'Feuchtemessungen',
        'fr': "Mesures d'humidité", 'es': 'Mediciones de humedad',
        'ru': 'Измерения влажности'}),
    ('tsTemp', MAIN, CAPTION, '', 'Temperature results', {
        'pl': 'Pomiary temperatury', 'de': 'Temperaturmessungen',
        'fr': 'Mesures de température', 'es': 'Mediciones de temperatura',
        'ru': 'Измерения температуры'}),
    ('UxBitBtn4', MAIN, CAPTION, '', 'Edit sample name', {
        'pl': 'Zmień nazwę próbki', 'de': 'Probenname ändern',
        'fr': "Renommer l'échantillon", 'es': 'Renombrar muestra',
        'ru': 'Изменить название пробы'}),
    ('UxBitBtn2', MAIN, CAPTION, '', 'Delete object', DELETE_OBJECT),
    ('UxBitBtn5', MAIN, CAPTION, '', 'Delete marked records', DELETE_MARKED),
    ('UxBitBtn6', MAIN, CAPTION, '', 'Edit my name', {
        'pl': 'Zmień nazwę sondy', 'de': 'Sondenname ändern', 'fr': 'Renommer la sonde',
        'es': 'Renombrar sonda', 'ru': 'Изменить название зонда'}),
    ('UxBitBtn7', MAIN, CAPTION, '', 'Delete object', DELETE_OBJECT),
    ('UxBitBtn8', MAIN, CAPTION, '', 'Delete marked records', DELETE_MARKED),
    # The result grids' column titles (the check column's mark stays).
    ('uxdbGrHobjects', MAIN, GRID_TITLE, '1', 'Sample number', {
        'pl': 'Numer próbki', 'de': 'Probennummer', 'fr': 'Numéro',
        'es': 'Nº de muestra', 'ru': 'Номер пробы'}),
    ('uxdbGrHobjects', MAIN, GRID_TITLE, '2', 'Sample name', {
        'pl': 'Nazwa próbki', 'de': 'Probenname', 'fr': "Nom de l'échantillon",
        'es': 'Nombre de muestra', 'ru': 'Название пробы'}),
    ('uxdbGrHobjects', MAIN, GRID_TITLE, '3', 'Species', {
        'pl': 'Gatunek', 'de': 'Getreideart', 'fr': 'Espèce', 'es': 'Especie',
        'ru': 'Культура'}),
    ('uxdbGrHresults', MAIN, GRID_TITLE, '1', 'Measurement date', MEASUREMENT_DATE),
    ('uxdbGrHresults', MAIN, GRID_TITLE, '2', 'Moisture', MOISTURE),
    ('uxdbGrHresults', MAIN, GRID_TITLE, '3', 'Temperature', TEMPERATURE),
    ('UxDBUGTempObjects', MAIN, GRID_TITLE, '1', 'QMpro name', {
        'pl': 'Nazwa w QMpro', 'de': 'Name im QMpro', 'fr': 'Nom dans QMpro',
        'es': 'Nombre en QMpro', 'ru': 'Имя в QMpro'}),
    ('UxDBUGTempObjects', MAIN, GRID_TITLE, '2', 'My name', {
        'pl': 'Moja nazwa', 'de': 'Eigener Name', 'fr': 'Mon nom', 'es': 'Mi nombre',
        'ru': 'Моё название'}),
    ('UxDBUGTemp_details', MAIN, GRID_TITLE, '1', 'Measurement date', MEASUREMENT_DATE),
    ('UxDBUGTemp_details', MAIN, GRID_TITLE, '2', 'Temperature', TEMPERATURE),
    # The result pages' actions and the items of their pop-up menus.
    ('actChart', MAIN, CAPTION, '', 'Chart', {
        'pl': 'Wykres', 'de': 'Diagramm', 'fr': 'Graphique', 'es': 'Gráfico',
        'ru': 'График'}),
    ('actSamplename', MAIN, CAPTION, '', 'Edit sample name', {
        'pl': 'Zmień nazwę próbki', 'de': 'Probenname ändern',
        'fr': "Renommer l'échantillon", 'es': 'Renombrar muestra',
        'ru': 'Изменить название пробы'}),
    ('actMyname', MAIN, CAPTION, '', 'Edit my name', {
        'pl': 'Zmień nazwę sondy', 'de': 'Sondenname ändern', 'fr': 'Renommer la sonde',
        'es': 'Renombrar sonda', 'ru': 'Изменить название зонда'}),
    ('actDelRekord', MAIN, CAPTION, '', 'Delete marked records', DELETE_MARKED),
    ('actDelObject', MAIN, CAPTION, '', 'Delete object', DELETE_OBJECT),
    ('Editsamplename1', MAIN, CAPTION, '', 'Edit sample name', {
        'pl': 'Zmień nazwę próbki', 'de': 'Probenname ändern',
        'fr': "Renommer l'échantillon", 'es': 'Renombrar muestra',
        'ru': 'Изменить название пробы'}),
    ('Chart1', MAIN, CAPTION, '', 'Chart', {
        'pl': 'Wykres', 'de': 'Diagramm', 'fr': 'Graphique', 'es': 'Gráfico',
        'ru': 'График'}),
    ('Deletemarkedrecords1', MAIN, CAPTION, '', 'Delete marked records', DELETE_MARKED),
    ('Editmyname1', MAIN, CAPTION, '', 'Edit my name', {
        'pl': 'Zmień nazwę sondy', 'de': 'Sondenname ändern', 'fr': 'Renommer la sonde',
        'es': 'Renombrar sonda', 'ru': 'Изменить название зонда'}),
    ('Chart2', MAIN, CAPTION, '', 'Chart', {
        'pl': 'Wykres', 'de': 'Diagramm', 'fr': 'Graphique', 'es': 'Gráfico',
        'ru': 'График'}),
    # The save dialogs of the report exports.
    ('dlgSavePDF', MAIN, FILTER, '[*:pdf]', 'Acrobat Reader', same('Acrobat Reader')),
    ('dlgSaveExport', MAIN, FILTER, '[*:xls]', 'Microsoft Excel', same('Microsoft Excel')),
    ('dlgSaveExport', MAIN, FILTER, '[*:ods]', 'Open Office Calc', same('Open Office Calc')),
    ('dlgSaveExport', MAIN, FILTER, '[*:txt]', 'Text file', {
        'pl': 'Plik tekstowy', 'de': 'Textdatei', 'fr': 'Fichier texte',
        'es': 'Archivo de texto', 'ru': 'Текстовый файл'}),
    # The name entry window.
    ('Label1', 'FormEditName', CAPTION, '', 'Enter new name:', {
        'pl': 'Wpisz nową nazwę:', 'de': 'Neuen Namen eingeben:',
        'fr': 'Saisissez le nouveau nom :', 'es': 'Introduzca el nuevo nombre:',
        'ru': 'Введите новое название:'}),
    ('BitBtn1', 'FormEditName', CAPTION, '', 'OK', OK),
    ('BitBtn2', 'FormEditName', CAPTION, '', 'Cancel', CANCEL),
    # The chart window.
    ('WykresForm', '', CAPTION, '', 'Chart', {
        'pl': 'Wykres', 'de': 'Diagramm', 'fr': 'Graphique', 'es': 'Gráfico',
        'ru': 'График'}),
    ('btnPrint', 'WykresForm', CAPTION, '', 'Print chart', {
        'pl': 'Drukuj wykres', 'de': 'Diagramm drucken', 'fr': 'Imprimer le graphique',
        'es': 'Imprimir gráfico', 'ru': 'Печать графика'}),
    ('BitBtn1', 'WykresForm', CAPTION, '', 'Export to picture', {
        'pl': 'Eksport do obrazu', 'de': 'Als Bild exportieren', 'fr': 'Exporter en image',
        'es': 'Exportar como imagen', 'ru': 'Экспорт в изображение'}),
    ('SavePictureDialog1', 'WykresForm', FILTER, '[*:jpg]', 'JPEG Image File (*.jpg)', {
        'pl': 'Plik obrazu JPEG (*.jpg)', 'de': 'JPEG-Bilddatei (*.jpg)',
        'fr': 'Fichier image JPEG (*.jpg)', 'es': 'Archivo de imagen JPEG (*.jpg)',
        'ru': 'Файл изображения JPEG (*.jpg)'}),
    # The chart window's picture buttons say what they do in their hints.
    ('BitBtn2', 'WykresForm', HINT, '', 'Zoom in', {
        'pl': 'Powiększ', 'de': 'Vergrößern', 'fr': 'Zoom avant', 'es': 'Acercar',
        'ru': 'Увеличить'}),
    ('BitBtn3', 'WykresForm', HINT, '', 'Zoom out', {
        'pl': 'Pomniejsz', 'de': 'Verkleinern', 'fr': 'Zoom arrière', 'es': 'Alejar',
        'ru': 'Уменьшить'}),
    ('BitBtn4', 'WykresForm', HINT, '', 'Fit to the data', {
        'pl': 'Dopasuj do danych', 'de': 'An die Daten anpassen',
        'fr': 'Ajuster aux données', 'es': 'Ajustar a los datos',
        'ru': 'Вписать данные'}),
    ('BitBtn5', 'WykresForm', HINT, '', 'Later in time', {
        'pl': 'Później', 'de': 'Später', 'fr': 'Plus tard', 'es': 'Más tarde',
        'ru': 'Позже'}),
    ('BitBtn6', 'WykresForm', HINT, '', 'Lower values', {
        'pl': 'Niższe wartości', 'de': 'Niedrigere Werte', 'fr': 'Valeurs plus basses',
        'es': 'Valores más bajos', 'ru': 'Меньшие значения'}),
    ('BitBtn7', 'WykresForm', HINT, '', 'Earlier in time', {
        'pl': 'Wcześniej', 'de': 'Früher', 'fr': 'Plus tôt', 'es': 'Más temprano',
        'ru': 'Раньше'}),
    ('BitBtn8', 'WykresForm', HINT, '', 'Higher values', {
        'pl': 'Wyższe wartości', 'de': 'Höhere Werte', 'fr': 'Valeurs plus hautes',
        'es': 'Valores más altos', 'ru': 'Большие значения'}),
    # The progress window.
    ('LabSearch', 'ProgresForm', CAPTION, '', 'Searching', {
        'pl': 'Wyszukiwanie urządzenia', 'de': 'Gerät wird gesucht',
        'fr': "Recherche de l'appareil", 'es': 'Buscando el equipo',
        'ru': 'Поиск прибора'}),
    ('LabNodevice', 'ProgresForm', CAPTION, '', 'Device not connected', {
        'pl': 'Urządzenie nie jest podłączone', 'de': 'Gerät nicht angeschlossen',
        'fr': 'Appareil non connecté', 'es': 'Equipo no conectado',
        'ru': 'Прибор не подключён'}),
    ('LabImport', 'ProgresForm', CAPTION, '', 'Importing data', {
        'pl': 'Importowanie danych', 'de': 'Daten werden importiert',
        'fr': 'Importation des données', 'es': 'Importando datos',
        'ru': 'Импорт данных'}),
    ('LabError', 'ProgresForm', CAPTION, '', 'Import error', {
        'pl': 'Błąd importu', 'de': 'Importfehler', 'fr': "Erreur d'importation",
        'es': 'Error de importación', 'ru': 'Ошибка импорта'}),
    ('ButtonStop', 'ProgresForm', CAPTION, '', 'Cancel', CANCEL),
    # The question window.
    ('Label1', 'PytForm', CAPTION, '', 'Deleting records.\r\nAre you sure?', {
        c: t + '\r\n' + SURE[c] for c, t in {
            'pl': 'Usuwanie rekordów.', 'de': 'Datensätze löschen.',
            'fr': 'Supprimer les enregistrements.', 'es': 'Eliminar los registros.',
            'ru': 'Удаление записей.'}.items()}),
    ('Label2', 'PytForm', CAPTION, '', 'Deleting an object and its records.\r\nAre you sure?', {
        c: t + '\r\n' + SURE[c] for c, t in {
            'pl': 'Usuwanie obiektu i jego rekordów.',
            'de': 'Objekt samt Datensätzen löschen.',
            'fr': "Supprimer l'objet et ses données.",
            'es': 'Eliminar el objeto y sus registros.',
            'ru': 'Удаление объекта и его записей.'}.items()}),
    ('BitBtn1', 'PytForm', CAPTION, '', 'OK', OK),
    ('BitBtn2', 'PytForm', CAPTION, '', 'Cancel', CANCEL),
]

# The main window's lexicon; items 2 to 4 are device names and stay.
LEXICON = MAIN + '.DesignedLexicon1'
LEXICON_ITEMS = [
    (0, 'Microsoft Office Excel not installed', {
        'pl': 'Program Microsoft Office Excel nie jest zainstalowany',
        'de': 'Microsoft Office Excel ist nicht installiert',
        'fr': "Microsoft Office Excel n'est pas installé",
        'es': 'Microsoft Office Excel no está instalado',
        'ru': 'Microsoft Office Excel не установлен'}),
    (1, 'Open Office Calc  not installed', {
        'pl': 'Program Open Office Calc nie jest zainstalowany',
        'de': 'Open Office Calc ist nicht installiert',
        'fr': "Open Office Calc n'est pas installé",
        'es': 'Open Office Calc no está instalado',
        'ru': 'Open Office Calc не установлен'}),
    (5, 'Temperature', TEMPERATURE),
    (6, 'Moisture', MOISTURE),
    (8, '%1 records of the meter could not be stored and were skipped: %2', {
        'pl': 'Nie udało się zapisać %1 rekordów z miernika; pominięto je: %2',
        'de': '%1 Datensätze des Messgeräts konnten nicht gespeichert werden und wurden '
              'übersprungen: %2',
        'fr': "%1 enregistrements de l'appareil n'ont pas pu être enregistrés et ont été "
              'ignorés : %2',
        'es': 'No se pudieron guardar %1 registros del equipo y se omitieron: %2',
        'ru': 'Не удалось сохранить записи прибора (%1), они пропущены: %2'}),
    (9, 'The meter cut short the log of probe %1: only its first %2 records were stored.', {
        'pl': 'Miernik przerwał przesyłanie zapisu sondy %1: zapisano tylko %2 pierwszych '
              'rekordów.',
        'de': 'Das Messgerät hat das Protokoll der Sonde %1 abgebrochen: nur die ersten %2 '
              'Datensätze wurden gespeichert.',
        'fr': "L'appareil a interrompu le journal de la sonde %1 : seuls ses %2 premiers "
              'enregistrements ont été enregistrés.',
        'es': 'El equipo interrumpió el registro de la sonda %1: solo se guardaron sus '
              'primeros %2 registros.',
        'ru': 'Прибор прервал передачу журнала зонда %1: сохранены только первые записи '
              '(%2).'}),
    (10, 'The meter would not stop sending, so the download was given up. Switch the meter '
         'off and on, then try again.', {
        'pl': 'Miernik nie przestawał wysyłać danych, więc pobieranie przerwano. Wyłącz i '
              'włącz miernik, a potem spróbuj ponownie.',
        'de': 'Das Messgerät hörte nicht auf zu senden, daher wurde der Download abgebrochen. '
              'Schalten Sie das Messgerät aus und wieder ein und versuchen Sie es erneut.',
        'fr': "L'appareil n'arrêtait pas d'envoyer des données, le téléchargement a donc été "
              "abandonné. Éteignez puis rallumez l'appareil, puis réessayez.",
        'es': 'El equipo no dejaba de enviar datos, por lo que se abandonó la descarga. Apague '
              'y vuelva a encender el equipo e inténtelo de nuevo.',
        'ru': 'Прибор не прекращал передачу данных, поэтому загрузка прервана. Выключите и '
              'снова включите прибор, затем повторите попытку.'}),
    (11, 'The program is already running.', {
        'pl': 'Program jest już uruchomiony.', 'de': 'Das Programm läuft bereits.',
        'fr': "Le programme est déjà en cours d'exécution.",
        'es': 'El programa ya se está ejecutando.', 'ru': 'Программа уже запущена.'}),
    (12, 'opening the results database...', {
        'pl': 'otwieranie bazy wyników...', 'de': 'Ergebnisdatenbank wird geöffnet...',
        'fr': 'ouverture de la base des résultats...',
        'es': 'abriendo la base de datos de resultados...',
        'ru': 'открытие базы результатов...'}),
]


def escaped(text):
    return ''.join("'#%d'" % ord(ch) if ord(ch) < 32 else ch for ch in text if ch != '\0')


def key(line):
    comp, owner, prop, addr = line[0], line[1], line[2], line[3]
    return (comp + '@' + owner + '#' + str(prop) + '[' + addr).upper()


def language_file(name, code, flag):
    lines = ['[LANGUAGE_FILE]',
             '0\t%%LANGUAGE_NAME="%s"\t%%CODE=%s;\t%%FILEVER=QNVX1;' % (name, code)]
    for comp, owner, prop, addr, _, texts in sorted(PROPERTIES, key=key):
        line = '%d\t"%s"\t%%COMPONENT=%s;\t%%OWNER=%s;' % (prop, escaped(texts[code]), comp,
                                                            owner)
        if addr:
            line += '\t%%ITEM=%s;' % addr
        lines.append(line)
    lines.append('0\t%LEXICON_STRINGS')
    lines.append('0\t%%LEXICON_NAME=%s;' % LEXICON)
    for nr, _, texts in LEXICON_ITEMS:
        lines.append('%d\t"%s"' % (nr, escaped(texts[code])))
    lines.append('0\t%SMART_STRINGS')
    lines.append('0\t%FLAG_ICON')
    k = 0
    while True:
        part = flag[50 * k:50 * k + 50]
        lines.append('%d\t%s' % (k, part.hex().upper()))
        k += 1
        if len(part) < 50:
            break
    return ('\r\n'.join(lines) + '\r\n').encode('utf-8-sig')


def main():
    for file, name, code in LANGUAGES:
        for *_, texts in PROPERTIES + [(None, None, t) for _, _, t in LEXICON_ITEMS]:
            assert texts.get(code), (file, texts)
        with open(os.path.join(FLAGS, code + '.bmp'), 'rb') as f:
            flag = f.read()
        with open(os.path.join(HERE, file), 'wb') as f:
            f.write(language_file(name, code, flag))


if __name__ == '__main__':
    main()
